// The rules of game id 14: ten symbols, a bonus symbol that lands only on reels 1, 3 and 5 and stands in for
// the wild in free spins, wilds that substitute without doubling, and free games whose multiplier grows by
// one at every award inside a series while the award starts the series again at 1 of 10.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

#include <span>

class OstrevanProperties;

class OstrevanRules final : public SlotRules, public RulesFacade<OstrevanRules> {
public:
    using Field = SlotRules::Field;
    using LineWin = SlotRules::LineWin;

    // Bonus entries at the strip's end that only free spins reach.
    static constexpr int bonusDistribution = 7;
    // The multiplier that a base-game award opens a series with.
    static constexpr int FIRST_MULTI = 2;

    static const OstrevanRules& instance();

    // The base game cuts the free-games entries off; any free-games draw (a total above 0) reaches them.
    int stripCut(int freeGamesTotal) const override;
    // Reels 2 and 4 (columns 1 and 3) never take the bonus symbol.
    int drawSlotOn(std::span<const int> exclude, int column, bool free, bool plain) const;
    Column drawColumnOn(int column, bool free, bool plain) const;
    Field drawSlots(int freeGamesTotal, bool plain) const override;
    // A losing field pays nothing even with the bonus symbol as a wild and awards nothing, so it serves
    // paid and free spins alike.
    bool isNullField(const Field& field) const override;

    // A line and a field valued with the bonus symbol as the wild when `free` is set.
    LineWin lineWinIn(std::span<const int> line, bool free) const;
    int fieldWinIn(const Field& field, int lines, bool free) const;

    // A free spin is valued and paid at the record's running multiplier, with the bonus symbol as the wild.
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;
    // Three bonus symbols set the series to free game 0 of 10 (a restart, not an addition) and set the
    // multiplier: FIRST_MULTI from the base game, one more inside a series.
    void awardFreeGames(GameProperties& game, const Field& result) const override;

private:
    OstrevanRules();
    static const OstrevanProperties& recordOf(const GameProperties& game);
};
