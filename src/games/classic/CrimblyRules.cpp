// The Crimbly family's tables.
#include "games/classic/CrimblyRules.h"

#include "games/classic/ThreeReelClassic.h"

// Holds one rules object, created on first use, whose tables come from familyTables.
const CrimblyRules& CrimblyRules::instance() {
    static const CrimblyRules rules;
    return rules;
}

SlotRules::Tables CrimblyRules::familyTables() {
    // The first three lists run in parallel, one entry per symbol, so they must keep equal
    // lengths.
    return three_reel::tables({3, 5, 5, 5, 5, 4, 3, 2}, {2, 40, 40, 40, 40, 2, 0, 0},
                              {5, 40, 40, 40, 40, 60, 200, 750}, {6, 7}, 121);
}

CrimblyRules::CrimblyRules() : SlotRules("Crimbly", familyTables(), StepsOf<CrimblyRules>{}) {}
