// Wenderloo's configuration and screen.
#include "games/nine_line/WenderlooGame.h"

#include "games/nine_line/BonusMusicConfig.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

// Fills the shared bonus-music configuration with this game's title, short form and music, then
// starts SlotGame on it with the game's rules.
SlotGame::Config WenderlooGame::wenderlooConfig() {
    return bonusMusicConfig("Wenderloo", "WDL", BONUS_MUSIC);
}

WenderlooGame::WenderlooGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, WenderlooRules::instance(), record, wenderlooConfig()) {}
