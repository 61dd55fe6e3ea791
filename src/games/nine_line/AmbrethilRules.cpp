// The reference tables with this game's budget share.
#include "games/nine_line/AmbrethilRules.h"

#include "games/nine_line/MariviqueRules.h"

// Copies the reference tables and replaces only the budget share, so a change to those tables
// reaches this game too. The rules object is built on first use.
const AmbrethilRules& AmbrethilRules::instance() {
    static const AmbrethilRules rules;
    return rules;
}

namespace {

SlotRules::Tables ambrethilTables() {
    SlotRules::Tables t = MariviqueRules::referenceTables();
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

} // namespace

AmbrethilRules::AmbrethilRules() : SlotRules("Ambrethil", ambrethilTables(), StepsOf<AmbrethilRules>{}) {}
