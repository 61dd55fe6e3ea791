// The rules of game id 5: the reference game's tables, with the budget share taken as (stake × percentage) /
// 100.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class FelgardeRules final : public SlotRules, public RulesFacade<FelgardeRules> {
public:
    static const FelgardeRules& instance();

private:
    FelgardeRules();
};
