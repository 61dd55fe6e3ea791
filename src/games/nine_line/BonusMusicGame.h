// The one design of game ids 3 and 69: the template with a fixed budget share, the common combination sounds,
// bonus music looping through the free spins and a clip that follows the series' win.
#pragma once

#include "games/template/SlotGame.h"

#include <string>

class GameClient;

class BonusMusicGame : public SlotGame {
protected:
    // The design's tables and waits under a game's own title, short form and pages.
    static Config bonusMusicConfig(const std::string& title, const std::string& shortForm);

    BonusMusicGame(GameClient& shell, const SlotRules& rules, GameProperties& record, Config config,
                   std::string bonusMusic);

    // Free spins keep the music but end the one-shot sounds still playing.
    void startReelSounds() override;
};
