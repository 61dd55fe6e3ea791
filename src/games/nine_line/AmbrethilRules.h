// The rules of game id 4: the reference game's tables, with the budget share taken as (stake × percentage) /
// 100.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class AmbrethilRules final : public SlotRules, public RulesFacade<AmbrethilRules> {
public:
    static const AmbrethilRules& instance();

private:
    AmbrethilRules();
};
