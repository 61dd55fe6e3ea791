// The reference tables with this game's budget share.
#include "games/nine_line/WenderlooRules.h"

#include "games/nine_line/MariviqueRules.h"

// Hands out one shared rules object, made on the first call; its tables are a copy of the
// reference ones, so setting the fixed share leaves the reference game unchanged.
const WenderlooRules& WenderlooRules::instance() {
    static const WenderlooRules rules;
    return rules;
}

namespace {

SlotRules::Tables wenderlooTables() {
    SlotRules::Tables t = MariviqueRules::referenceTables();
    t.budgetShare = SlotRules::BudgetShare::FIXED;
    t.fixedBudgetShare = 0.95;
    return t;
}

} // namespace

WenderlooRules::WenderlooRules() : SlotRules("Wenderloo", wenderlooTables(), StepsOf<WenderlooRules>{}) {}
