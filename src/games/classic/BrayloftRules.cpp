// Brayloft's tables.
#include "games/classic/BrayloftRules.h"

// Builds the tables once, on the first call of instance(), and hands them to SlotRules; later
// calls return the same constant object.
const BrayloftRules& BrayloftRules::instance() {
    static const BrayloftRules rules;
    return rules;
}

namespace {

SlotRules::Tables brayloftTables() {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = {8, 8, 8, 8, 6, 6, 6, 4};
    t.bonusSlotIndex = BrayloftRules::scatterSlotIndex;
    t.nullSlotsDivisor = 113;
    // One row per symbol, with the pay for n of a kind at index n - 1: two of symbol 0 pay 5.
    t.payTable = {
        {0, 5, 20, 50, 200},  {0, 0, 20, 50, 200},  {0, 0, 20, 50, 200},     {0, 0, 20, 50, 200},
        {0, 0, 50, 200, 500}, {0, 0, 50, 200, 500}, {0, 0, 100, 1000, 5000}, {0, 0, 2, 10, 50},
    };
    // Each line gives a row per reel. The number of lines has to agree with
    // BrayloftProperties::LINES.
    t.payLines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}};
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    t.favouredColumns.extraTickets = {70, 70, 70, 70, 50, 50, 50, 50};
    t.favouredColumns.percentage = 100;
    t.favouredColumns.oncePerColumn = {6, 7};
    // The passing symbols follow the strip's weights alone.
    t.favouredColumns.fillersFavoured = false;
    return t;
}

} // namespace

BrayloftRules::BrayloftRules() : SlotRules("Brayloft", brayloftTables(), StepsOf<BrayloftRules>{}) {}
