// The rules of game id 7: nine symbols, the seven (symbol 8) at most once per column, a forced-loss divisor
// of 103.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class FembrilRules final : public SlotRules, public RulesFacade<FembrilRules> {
public:
    static constexpr int sevenSlotIndex = 8;

    static const FembrilRules& instance();

private:
    FembrilRules();
};
