// The rules of game id 8: a wild that stands in a column as a block of up to three cells and pays without
// doubling, 20 free games at four times, and the stake's share of the budget taken as a product first.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

class KesterlyRules final : public SlotRules, public RulesFacade<KesterlyRules> {
public:
    static const KesterlyRules& instance();

    // Three different symbols, in drawing order or reversed; a wild among them stands for a block of three
    // wild cells. The column shows three rows of the ring they form, from a random start, so wild cells are
    // adjacent and always include the top or the bottom row.
    Column drawColumn(int reel, int freeGamesTotal, bool plain) const override;

private:
    KesterlyRules();

    // The whole outcome in one loop over cell arrays, drawing as the steps above do, number for number.
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;
    // drawColumn's draw from the strip's first `reach` entries.
    template <class Numbers> Column blockColumnWith(Numbers& numbers, int reach) const;
    template <class Numbers> void blockFieldWith(Numbers& numbers, int* cells, int reach) const;
};
