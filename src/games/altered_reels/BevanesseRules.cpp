// The reference tables with this game's budget share.
#include "games/altered_reels/BevanesseRules.h"

// Copies the reference tables, changes only their budget share, and builds the one shared rules
// object from them on first use.
const BevanesseRules& BevanesseRules::instance() {
    static const BevanesseRules rules;
    return rules;
}

SlotRules::Tables BevanesseRules::stagedRevealTables() {
    Tables t = SlotRules::referenceTables();
    t.budgetShare = BudgetShare::PRODUCT_FIRST;
    return t;
}

BevanesseRules::BevanesseRules() : SlotRules("Bevanesse", stagedRevealTables(), StepsOf<BevanesseRules>{}) {}
