// The rules of game id 14: the odd-reel bonus design with its own weights and pays, seven extra bonus
// entries for free spins, and free games at a multiplier of the record's that every award inside a series
// raises by one while the award starts the series again at 1 of 10.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class OstrevanRules final : public SlotRules, public RulesFacade<OstrevanRules> {
public:
    using Field = SlotRules::Field;

    // Bonus entries at the strip's end that only free spins reach.
    static constexpr int bonusDistribution = 7;
    // The multiplier that a base-game award opens a series with.
    static constexpr int FIRST_MULTI = 2;

    static const OstrevanRules& instance();

    // The record's running multiplier.
    int freeSpinMulti(const GameProperties& game) const override;
    // Three bonus symbols set the series to free game 0 of 10 (a restart, not an addition) and set the
    // multiplier: FIRST_MULTI from the base game, one more inside a series.
    void awardFreeGames(GameProperties& game, const Field& result) const override;

private:
    OstrevanRules();
};
