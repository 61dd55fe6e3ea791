// The rules of game id 69: the reference game's tables, with a fixed budget share of 0.95 of the stake.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class ThalveryRules final : public SlotRules, public RulesFacade<ThalveryRules> {
public:
    static const ThalveryRules& instance();

private:
    ThalveryRules();
};
