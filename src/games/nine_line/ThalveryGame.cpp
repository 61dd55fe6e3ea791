// Thalvery's configuration and screen.
#include "games/nine_line/ThalveryGame.h"

#include "games/nine_line/BonusMusicConfig.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

// Takes its settings from the shared bonus-music configuration, supplying only title, short form
// and music, and passes them to SlotGame.
SlotGame::Config ThalveryGame::thalveryConfig() {
    return bonusMusicConfig("Thalvery", "THV", BONUS_MUSIC);
}

ThalveryGame::ThalveryGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, ThalveryRules::instance(), record, thalveryConfig()) {}
