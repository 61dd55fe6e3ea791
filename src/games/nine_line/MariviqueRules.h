// The rules of the reference game, game id 1, whose tables the other nine-line games start from.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class MariviqueRules final : public SlotRules, public RulesFacade<MariviqueRules> {
public:
    static const MariviqueRules& instance();
    // Its tables are the template's referenceTables().
private:
    MariviqueRules();
};
