// The tables and screen values that the three-reel classics share.
#include "games/classic/ThreeReelClassic.h"

#include "shell/Common.h"

#include <utility>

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
    t.payLines = {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {0, 1, 2}, {2, 1, 0}};
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

SlotGame::Config three_reel::config(const std::string& title, const std::vector<int>& combsTimeoutIndexes,
                                    bool winLook) {
    SlotGame::Config c;
    c.title = title;
    c.stopScrollingArray = {1, 4, 7, 10, 13};
    c.scrollingReverseArray = {20, 12, 4, -4, -12, -20};
    c.scrollStepY = 48;
    c.slotDeltaX = 21;
    c.slotWidth = 124;
    c.slotHeight = 96;
    c.combsSounds = {"Win0", "Win1", "Win2", "Win3", "Ring0", "Ring1", "Ring2"};
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569};
    for (const int entry : combsTimeoutIndexes) {
        c.combsTimeoutIndexes.push_back({-1, -1, entry});
    }
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    c.fieldBonusCombination = 5;
    c.bets.assign(Common::halvaneBets.begin(), Common::halvaneBets.end());
    c.infoPagesClass = {title + "PayTable"};
    c.selectableLines = false;
    c.lineMarkClass = title + "Lines";
    c.payLabels = true;
    if (winLook) {
        c.winLookClip = "background_mc/top_mc";
    }
    return c;
}
