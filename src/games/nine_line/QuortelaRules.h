// The rules of game id 9: own weights, a forced-loss divisor of 133, 45 free games paid at face value, and a
// free-games cut that grows by one every second award.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class QuortelaRules final : public SlotRules, public RulesFacade<QuortelaRules> {
public:
    static const QuortelaRules& instance();

    // min(round((total / 45 − 1) / 2), raised scatter weight − 1) in free games, halves rounded up.
    int stripCut(int freeGamesTotal) const override;

private:
    QuortelaRules();
};
