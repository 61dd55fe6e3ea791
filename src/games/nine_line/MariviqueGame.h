// The screen of the reference game, game id 1: the template with the reference configuration.
#pragma once

#include "games/nine_line/MariviqueRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class MariviqueGame final : public SlotGame, public RulesFacade<MariviqueRules> {
public:
    // The reference game's reels, timings, sound tables and pages; the other nine-line games start from a
    // copy of it.
    static Config referenceConfig();
    // The reference configuration with the shorter sound table several nine-line games share: the four
    // common combination sounds for every symbol, the three rings after them.
    static Config commonSoundsConfig();

    MariviqueGame(GameClient& holder, GameProperties& record);
};
