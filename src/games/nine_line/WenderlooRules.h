// The rules of game id 3: the reference game's tables, with a fixed budget share of 0.95 of the stake.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class WenderlooRules final : public SlotRules, public RulesFacade<WenderlooRules> {
public:
    static const WenderlooRules& instance();

private:
    WenderlooRules();
};
