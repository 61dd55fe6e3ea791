// The rules of game id 18: the book is the wild on the lines and the scatter at once (a line of books alone
// pays on the row of symbol 8, and no substitution doubles), three books award 10 free games and extend a
// running series by 10, and the first award draws the series' expanding symbol, which in every free spin
// pays its pay for the reels it stands on once more on every played line.
#pragma once

#include "games/template/SlotRules.h"

#include <cstdint>
#include <string>
#include <vector>

class TessaphinRules final : public SlotRules {
public:
    static constexpr int BOOK = 9;
    // The row that pays a line of books alone.
    static constexpr int BOOKS_ROW = 8;
    static constexpr int NO_BONUS = -1;
    // Expanding symbols are drawn among 0 to this.
    static constexpr int LAST_BONUS_SYMBOL = 8;

    static const TessaphinRules& instance();

    // The field's win in bets per line: the books' scatter pay, the expanding term of `bonus` and the
    // first `lines` lines.
    int getWin(const Field& field, int lines, int bonus = NO_BONUS) const;
    // The expanding term alone: the symbol's pay for the reels it stands on, once per played line.
    int expandingWin(const Field& field, int lines, int bonus) const;
    // Cells that show the symbol; a reel never shows a symbol twice, so this is its number of reels.
    static int cellsOf(const Field& field, int symbol);
    // A losing field from the platform's source: nothing pays on nine lines, `bonus` counted.
    Field getRandomNullSlots(int bonus = NO_BONUS) const;
    // The small book's text: per paying count from 5 down, "count - pay × bet" and a line break.
    std::string getBonusSymbolPaymentsText(int symbol, int bet) const;

    LineWin lineWin(std::span<const int> line) const override;
    Field drawLosingField(GameProperties& game) const override;
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;
    void awardFreeGames(GameProperties& game, const Field& result) const override;

protected:
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;

private:
    TessaphinRules();

    // getWin of a drawn cell array from the flat tables; the cells come from the strip.
    int flatWin(const int* cells, int lines, int bonus) const;
    // Builds the flat tables on first use; false when the tables have a shape they do not hold.
    bool flatTablesReady() const;
    void buildFlatTables() const;
    [[noreturn]] void noLosingField() const;

    // A line's first three cells, as (c0 × base + c1) × base + c2: the pay when no later cell changes it,
    // else 0 and the offset of the row of `restPays` that the last two cells index.
    struct LinePrefix {
        int pay = 0;
        int rest = 0;
    };
    struct FlatTables {
        int base = 0;
        std::vector<LinePrefix> prefixes;
        // Row 0 is all zeros, the rest of a line whose prefix already decides it; equal rows are kept once.
        std::vector<int> restPays;
        std::vector<int> lineCells;     // line × reels + reel: the line's cell on that reel
        std::vector<int> scatterPays;   // per count of books, in total bets per line played
        std::vector<int> expandingPays; // symbol × (cells + 1) + cells holding it, per line played
    };
    mutable FlatTables _flat;
    // -1 before the first outcome, then whether the flat tables hold this game's tables.
    mutable int _flatState = -1;
};
