// Fembril's tables.
#include "games/classic/FembrilRules.h"

#include "games/classic/ThreeReelClassic.h"

// Builds one shared rules object on the first call; its weights, extra tickets and pays are
// parallel lists indexed by symbol, so they change together.
const FembrilRules& FembrilRules::instance() {
    static const FembrilRules rules;
    return rules;
}

FembrilRules::FembrilRules()
    : SlotRules("Fembril",
                three_reel::tables({30, 30, 30, 30, 16, 16, 15, 12, 11}, {100, 100, 100, 100, 0, 0, 0, 0, 0},
                                   {40, 40, 40, 40, 80, 80, 100, 200, 300}, {sevenSlotIndex}, 103),
                StepsOf<FembrilRules>{}) {}
