// The reference game's rules on the template's tables.
#include "games/nine_line/MariviqueRules.h"

const MariviqueRules& MariviqueRules::instance() {
    static const MariviqueRules rules;
    return rules;
}

MariviqueRules::MariviqueRules() : SlotRules("Marivique", referenceTables(), StepsOf<MariviqueRules>{}) {}
