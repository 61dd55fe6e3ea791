// Cordwick's rules object.
#include "games/classic/CordwickRules.h"

#include "games/classic/CrimblyRules.h"

// Creates the rules on the first call of instance(), from tables that CrimblyRules builds.
const CordwickRules& CordwickRules::instance() {
    static const CordwickRules rules;
    return rules;
}

CordwickRules::CordwickRules()
    : SlotRules("Cordwick", CrimblyRules::familyTables(), StepsOf<CordwickRules>{}) {}
