// Wenderloo's configuration and screen.
#include "games/nine_line/WenderlooGame.h"

#include "games/nine_line/WenderlooProperties.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

SlotGame::Config WenderlooGame::wenderlooConfig() {
    return bonusMusicConfig("Wenderloo", "WDL");
}

WenderlooGame::WenderlooGame(GameClient& holder)
    : BonusMusicGame(holder, WenderlooRules::instance(), *holder.terminal().wenderlooProperties,
                     wenderlooConfig(), BONUS_MUSIC) {
    construct();
}
