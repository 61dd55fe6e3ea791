// The shared configurations: the reference design's values under the reference game's names, and the same
// with the common sound table several games share.
#include "games/template/SlotGame.h"

#include "shell/Common.h"

// Builds two complete Config values, returned by value so each caller has its own copy. The second
// starts from the first and replaces the sound names, timeouts, index rows and rings, so a change
// to any other reference value reaches both. The sound and timeout lists run in parallel and the
// other two hold positions in them, so all four must change together.
SlotGame::Config SlotGame::referenceConfig() {
    Config c;
    c.title = "Marivique";
    c.shortForm = "MVQ";
    c.stopScrollingArray = {1, 4, 7, 10, 13};
    c.scrollingReverseArray = {20, 12, 4, -4, -12, -20};
    c.stopScrollingAdd = 0;
    c.scrollStepY = 50;
    c.slotDeltaX = 14;
    c.slotWidth = 100;
    c.slotHeight = 100;
    c.scrollInterval = 40;
    c.addScrollSound = "";
    c.addScrollSoundInterval = 40;
    c.combsSounds = {"Win0", "Win1", "Win2", "Win3", "MVQSlot10", "MVQSlot11", "Ring0", "Ring1", "Ring2"};
    c.combsTimeouts = {579, 743, 1718, 4330, 2478, 2242, 1136, 2591, 3569};
    // Each entry is a position in combsTimeouts, and -1 points at none. The eleventh row's 4 picks
    // 2478, the entry beside MVQSlot10.
    c.combsTimeoutIndexes = {
        {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},
        {-1, 0, 4, 4, 4},  {-1, 1, 5, 5, 5},  {-1, 0, 1, 2, 3},
    };
    c.rings = {{10000, 8}, {1000, 7}, {100, 6}};
    c.bets.assign(Common::halvaneBets.begin(), Common::halvaneBets.end());
    c.infoPagesClass = {"MariviquePayTable", "MariviqueInfo"};
    c.waitContinueGambleTimeout = 600;
    c.gambleAnnimationTotalFrames = 12;
    c.takeVolume = 9;
    c.waitShowBonusTimeout = 3100;
    c.waitHideBonusTimeout = 5700;
    c.infoPageAnimationTotalFrames = 12;
    return c;
}

SlotGame::Config SlotGame::commonSoundsConfig() {
    Config c = referenceConfig();
    c.combsSounds = {"Win0", "Win1", "Win2", "Win3", "Ring0", "Ring1", "Ring2"};
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569};
    c.combsTimeoutIndexes = {
        {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},
        {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},
    };
    // Without the two MVQSlot sounds the rings sit two places lower: Ring2 moves from position 8
    // to 6.
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    return c;
}
