// The tables and screen values that the three-reel classics share.
#include "games/classic/ThreeReelClassic.h"

#include <utility>

// Builds the starting values of a three-reel game: one function turns per-symbol lists into rules
// tables, the other adapts the template's common screen values. Symbol order ties them together,
// since weights, prevalent, pays and the sound entries are all read by position.
SlotRules::Tables three_reel::tables(std::vector<int> weights, std::vector<int> prevalent,
                                     const std::vector<int>& pays, std::vector<int> oncePerColumn,
                                     double nullSlotsDivisor) {
    SlotRules::Tables t;
    t.reels = 3;
    t.distributionArray = std::move(weights);
    t.favouredColumns.extraTickets = std::move(prevalent);
    t.favouredColumns.percentage = 100;
    t.favouredColumns.oncePerColumn = std::move(oncePerColumn);
    t.fieldBonusSlots = {1, 2, 3, 4};
    t.nullSlotsDivisor = nullSlotsDivisor;
    // Only three of a kind pays.
    for (const int pay : pays) {
        t.payTable.push_back({0, 0, pay});
    }
    // Each entry is the row on reels 0, 1 and 2, so {0, 1, 2} falls from top left.
    t.payLines = {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {0, 1, 2}, {2, 1, 0}};
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

SlotGame::Config three_reel::config(const std::string& title, const std::vector<int>& combsTimeoutIndexes,
                                    bool winLook) {
    // The common sounds, rings, stop counters, bounce and timings of the template, on a smaller field.
    SlotGame::Config c = SlotGame::commonSoundsConfig();
    c.title = title;
    c.shortForm = "";
    c.scrollStepY = 48;
    c.slotDeltaX = 21;
    c.slotWidth = 124;
    c.slotHeight = 96;
    // Without this the new entries would follow the common ones and no longer sit at their
    // symbol's index.
    c.combsTimeoutIndexes.clear();
    for (const int entry : combsTimeoutIndexes) {
        c.combsTimeoutIndexes.push_back({-1, -1, entry});
    }
    c.fieldBonusCombination = 5;
    // The title also forms class names: "Plinkett" gives PlinkettPayTable here and PlinkettLines
    // below.
    c.infoPagesClass = {title + "PayTable"};
    c.waitShowBonusTimeout = 0;
    c.waitHideBonusTimeout = 0;
    c.selectableLines = false;
    c.lineMarkClass = title + "Lines";
    c.payLabels = true;
    if (winLook) {
        c.winLookClip = "background_mc/top_mc";
    }
    return c;
}
