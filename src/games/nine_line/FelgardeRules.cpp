// The reference tables with this game's budget share.
#include "games/nine_line/FelgardeRules.h"

#include "games/nine_line/MariviqueRules.h"

// Supplies one shared rules object, built on the first call from a copy of the reference tables in
// which only the budget share is changed.
const FelgardeRules& FelgardeRules::instance() {
    static const FelgardeRules rules;
    return rules;
}

namespace {

SlotRules::Tables felgardeTables() {
    SlotRules::Tables t = MariviqueRules::referenceTables();
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

} // namespace

FelgardeRules::FelgardeRules() : SlotRules("Felgarde", felgardeTables(), StepsOf<FelgardeRules>{}) {}
