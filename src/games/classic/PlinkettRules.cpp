// Plinkett's rules object.
#include "games/classic/PlinkettRules.h"

#include "games/classic/CrimblyRules.h"

// Wraps the Crimbly family's tables in a rules object that is created once, on the first call.
const PlinkettRules& PlinkettRules::instance() {
    static const PlinkettRules rules;
    return rules;
}

PlinkettRules::PlinkettRules()
    : SlotRules("Plinkett", CrimblyRules::familyTables(), StepsOf<PlinkettRules>{}) {}
