// The rules of game id 13: the odd-reel bonus design with its own weights and pays, nine extra bonus
// entries for free spins, and free games that add 10 per award and pay at face value.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class RavendorRules final : public SlotRules, public RulesFacade<RavendorRules> {
public:
    static const RavendorRules& instance();

private:
    RavendorRules();
};
