// Thalvery's configuration and screen.
#include "games/nine_line/ThalveryGame.h"

#include "games/nine_line/ThalveryProperties.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

SlotGame::Config ThalveryGame::thalveryConfig() {
    return bonusMusicConfig("Thalvery", "THV");
}

ThalveryGame::ThalveryGame(GameClient& holder)
    : BonusMusicGame(holder, ThalveryRules::instance(), *holder.terminal().thalveryProperties,
                     thalveryConfig(), BONUS_MUSIC) {
    construct();
}
