// The reference tables with this game's budget share.
#include "games/nine_line/ThalveryRules.h"

#include "games/nine_line/MariviqueRules.h"

// Keeps one shared rules object, built on first use from a copy of the reference tables with a
// fixed budget share: a stake of 100 gives 95.
const ThalveryRules& ThalveryRules::instance() {
    static const ThalveryRules rules;
    return rules;
}

namespace {

SlotRules::Tables thalveryTables() {
    SlotRules::Tables t = MariviqueRules::referenceTables();
    t.budgetShare = SlotRules::BudgetShare::FIXED;
    t.fixedBudgetShare = 0.95;
    return t;
}

} // namespace

ThalveryRules::ThalveryRules() : SlotRules("Thalvery", thalveryTables(), StepsOf<ThalveryRules>{}) {}
