// The rules of game id 66: Bevanesse's tables on a strip and a raised scatter weight of its own.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class VesmiraRules final : public SlotRules, public RulesFacade<VesmiraRules> {
public:
    static const VesmiraRules& instance();

private:
    VesmiraRules();
};
