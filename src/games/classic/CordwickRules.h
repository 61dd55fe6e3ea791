// The rules of game id 68: the Crimbly family's tables, with a strip of its own.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class CordwickRules final : public SlotRules, public RulesFacade<CordwickRules> {
public:
    static const CordwickRules& instance();

private:
    CordwickRules();
};
