// The rules of game id 2: the reference tables, with the stake's budget share taken product first.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class BevanesseRules final : public SlotRules, public RulesFacade<BevanesseRules> {
public:
    static const BevanesseRules& instance();
    // The tables both staged-reveal games play on; each game builds its own strip from its own copy.
    static Tables stagedRevealTables();

private:
    BevanesseRules();
};
