// Bevanesse's tables, copied at construction so that raising the scatter's weight stays within this game.
#include "games/altered_reels/VesmiraRules.h"

#include "games/altered_reels/BevanesseRules.h"

const VesmiraRules& VesmiraRules::instance() {
    static const VesmiraRules rules;
    return rules;
}

VesmiraRules::VesmiraRules()
    : SlotRules("Vesmira", BevanesseRules::stagedRevealTables(), StepsOf<VesmiraRules>{}) {}
