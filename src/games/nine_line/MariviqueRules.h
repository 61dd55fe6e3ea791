// The rules of the reference game, game id 1, whose tables the other nine-line games start from.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class MariviqueRules final : public SlotRules, public RulesFacade<MariviqueRules> {
public:
    static const MariviqueRules& instance();
    // A fresh copy of the template's tables: 13 symbols, wild 11, scatter 12, nine lines, 15 free games at
    // ×3.
    static Tables referenceTables();

private:
    MariviqueRules();
};
