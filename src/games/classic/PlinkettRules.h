// The rules of game id 67: the Crimbly family's tables, with a strip of its own.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class PlinkettRules final : public SlotRules, public RulesFacade<PlinkettRules> {
public:
    static const PlinkettRules& instance();

private:
    PlinkettRules();
};
