// Wenderloo's configuration and screen.
#include "games/nine_line/WenderlooGame.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

SlotGame::Config WenderlooGame::wenderlooConfig() {
    return bonusMusicConfig("Wenderloo", "WDL");
}

WenderlooGame::WenderlooGame(GameClient& shell, GameProperties& record)
    : BonusMusicGame(shell, WenderlooRules::instance(), record, wenderlooConfig(), BONUS_MUSIC) {}
