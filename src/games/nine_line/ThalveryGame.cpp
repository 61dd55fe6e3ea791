// Thalvery's configuration and screen.
#include "games/nine_line/ThalveryGame.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

SlotGame::Config ThalveryGame::thalveryConfig() {
    return bonusMusicConfig("Thalvery", "THV");
}

ThalveryGame::ThalveryGame(GameClient& shell, GameProperties& record)
    : BonusMusicGame(shell, ThalveryRules::instance(), record, thalveryConfig(), BONUS_MUSIC) {}
