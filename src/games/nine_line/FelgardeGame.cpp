// Felgarde's configuration and its sound steps.
#include "games/nine_line/FelgardeGame.h"

#include "games/nine_line/FelgardeProperties.h"
#include "games/nine_line/MariviqueGame.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

SlotGame::Config FelgardeGame::felgardeConfig() {
    Config c = MariviqueGame::referenceConfig();
    c.title = "Felgarde";
    c.shortForm = "FLG";
    c.stopScrollingAdd = 7;
    c.addScrollSound = "FLGAddReeling";
    c.combsSounds = {"Win0", "Win1", "Win2", "Win3", "Ring0", "Ring1", "Ring2"};
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569};
    c.combsTimeoutIndexes = {
        {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},
        {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},
    };
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    c.infoPagesClass = {"FelgardePayTable", "FelgardeInfo"};
    c.waitShowBonusTimeout = 6900;
    c.waitHideBonusTimeout = 3500;
    return c;
}

FelgardeGame::FelgardeGame(GameClient& holder)
    : SlotGame(holder, FelgardeRules::instance(), *holder.terminal().felgardeProperties, felgardeConfig()) {
    construct();
}

void FelgardeGame::startReelSounds() {
    if (game.freeGames == 0) {
        SlotGame::startReelSounds();
    }
}

void FelgardeGame::endReelSounds() {
    if (game.freeGames > 0 && game.freeGame > 0) {
        return;
    }
    SlotGame::endReelSounds();
}

std::string FelgardeGame::scatterLandingSound(int) const {
    return "FLGBonusSlot";
}

void FelgardeGame::startBonus() {
    loopSound(BONUS_MUSIC);
    SlotGame::startBonus();
}
