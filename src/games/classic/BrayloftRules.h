// The rules of game id 10, the five-reel scatter classic on five fixed lines: columns favour a top slot,
// symbols 6 and 7 stand at most once in a column, lines pay from the left and the scatter 7 anywhere.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class BrayloftRules final : public SlotRules, public RulesFacade<BrayloftRules> {
public:
    static constexpr int scatterSlotIndex = 7;

    static const BrayloftRules& instance();

private:
    BrayloftRules();
};
