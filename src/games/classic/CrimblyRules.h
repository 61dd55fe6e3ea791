// The rules of game id 6, the first of the Crimbly family: eight symbols, 6 and 7 at most once per column,
// a forced-loss divisor of 121. Plinkett and Cordwick play the same tables under their own titles.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class CrimblyRules final : public SlotRules, public RulesFacade<CrimblyRules> {
public:
    static const CrimblyRules& instance();
    // The tables of the whole family.
    static Tables familyTables();

private:
    CrimblyRules();
};
