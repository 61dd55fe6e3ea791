// The rules of one slot game without its screen: its tables, its weighted symbol strip, the draws of a
// symbol, a column and a field, the valuation of lines, scatters and fields, and the outcome of a spin under
// the win budget.
//
// Shape: every game has one rules class deriving from SlotRules, with a single instance (`instance()`), so
// that the tables and the strip are one copy per game class. The draw steps and the valuation steps are
// separate virtual functions, so a later game replaces only the step it changes (an extra draw state, a
// line rule without the wild's doubling, another award). The class-level operations under the design's
// names (`getRandomSlot`, `getWin`, ...) come from RulesFacade<Rules>, which the rules class and later its
// screen class derive from: `MariviqueRules::getRandomNullSlots()` now, `MariviqueGame::getRandomNullSlots()`
// once the screen derives from RulesFacade<MariviqueRules> as well.
//
// A screen's spin start adds budgetShare(stake, percentage) to the budget of a paid spin; its
// getScrollingGameResult calls decideOutcome with the terminal's percentage, budget and denomination, then
// makes its stop plan from the record's new `slots`; its reels draw fillers with getRandomSlot.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class GameProperties;

class SlotRules {
public:
    using Field = std::vector<int>; // one symbol per cell, index reel × ROWS + row, row 0 at the top
    static constexpr int ROWS = 3;
    using Column = std::array<int, ROWS>;
    // Candidates drawn against the budget before a spin falls back to a losing field.
    static constexpr int MAX_CANDIDATES = 1001;

    // How a paid spin's stake feeds the budget; the orders differ in the last bit of the real.
    enum class BudgetShare {
        PERCENTAGE_FIRST, // stake × (percentage / 100)
        PRODUCT_FIRST,    // (stake × percentage) / 100
        FIXED             // stake × fixedBudgetShare, whatever the percentage
    };

    struct Tables {
        int reels = 5;                      // 3 or 5 reels of ROWS rows
        std::vector<int> distributionArray; // weight per symbol; the scatter, if any, is the last symbol
        int bonusSlotAdd = 0;               // extra scatter weight in the strip, cut off in the base game
        int bonusSlotIndex = -1;            // the scatter, -1 for none
        int wildSlotIndex = -1;             // the wild, -1 for none
        int freeGames = 0;                  // free games per award, and the divisor of the free-games cut
        int bonusMulti = 1;                 // multiplier of a free spin's win
        double nullSlotsDivisor = 100;      // D of the forced-loss test
        std::vector<std::vector<int>>
            payTable; // pay per symbol for 1..reels in a row; the scatter's in total bets
        std::vector<std::vector<int>> payLines; // row per reel of each line
        int wildMultiplier = 2;                 // how a wild in a run multiplies its pay; 1 for no doubling
        // Column weighting: a column first draws its prevalent symbol from the strip (in
        // prevalencePercentage per cent of the columns), whose cell draws then hold
        // prevalentDistributionArray[symbol] extra tickets for it. Empty: no prevalent symbol.
        std::vector<int> prevalentDistributionArray;
        int prevalencePercentage = 100;
        // The symbols that a column holds once at most: a cell draw redraws only these, so any other symbol
        // may repeat in a column. Empty: every symbol at most once per column.
        std::vector<int> oncePerColumnSlots;
        // A field whose every cell shows one of these symbols pays its line sum twice.
        std::vector<int> fieldBonusSlots;
        BudgetShare budgetShare = BudgetShare::PERCENTAGE_FIRST;
        double fixedBudgetShare = 0.95;
    };

    // The best run of a line: pay in bets per line, its symbol (-1 when none) and its length (0 when none).
    struct LineWin {
        int pay = 0;
        int symbol = -1;
        int length = 0;
        bool operator==(const LineWin&) const = default;
    };

    // How a spin's result was reached.
    struct Outcome {
        bool forcedLoss = false;    // the forced-loss test gave a losing field
        int candidates = 0;         // candidate fields drawn against the budget
        bool budgetRefused = false; // every candidate was above the budget, so a losing field was drawn
    };

    virtual ~SlotRules() = default;
    SlotRules(const SlotRules&) = delete;
    SlotRules& operator=(const SlotRules&) = delete;

    const std::string& title() const { return _title; }
    // The scatter's weight in distributionArray reads raised by bonusSlotAdd once the strip exists.
    const Tables& tables() const { return _tables; }
    int reels() const { return _tables.reels; }
    int cells() const { return _tables.reels * ROWS; }
    int allLines() const { return static_cast<int>(_tables.payLines.size()); }

    // The symbol strip, built on first use: raises the scatter's weight by bonusSlotAdd, then lists every
    // symbol in ascending order as often as its weight says. Never changes afterwards.
    const std::vector<int>& strip() const;
    // Entries cut from the strip's end for a draw: bonusSlotAdd in the base game (free-games total 0),
    // else min(round(total / freeGames − 1), raised scatter weight − 1), halves rounded up.
    virtual int stripCut(int freeGamesTotal) const;

    // Draw steps. `plain` picks the platform's source, false the shared pool.
    virtual int drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const;
    // A cell draw among the strip's tickets plus the prevalent symbol's extra ones (NO_PREVALENT for none),
    // drawn again while it gives a symbol that the exclusion list may not repeat.
    int drawSlotFavouring(std::span<const int> exclude, int prevalent, int freeGamesTotal, bool plain) const;
    static constexpr int NO_PREVALENT = -1;
    // Three symbols (different ones unless oncePerColumnSlots says otherwise, after the column's prevalent
    // symbol when the game weights columns), then shuffled into rows 0 to 2.
    virtual Column drawColumn(int freeGamesTotal, bool plain) const;
    virtual Field drawSlots(int freeGamesTotal, bool plain) const;
    // Fields from the base strip and the platform's source until one is a losing field.
    virtual Field drawNullSlots() const;
    virtual bool isNullField(const Field& field) const;

    // Valuation steps, in bets per line.
    virtual LineWin lineWin(std::span<const int> line) const;
    virtual int scatterCount(const Field& field) const;
    // The scatter's pay anywhere on the field, payTable[scatter][n − 1] × lines.
    virtual int scatterWin(const Field& field, int lines) const;
    // The scatter's pay plus every played line's pay, plus the field bonus.
    virtual int fieldWin(const Field& field, int lines) const;
    // The field bonus: the played lines' pay once more when every cell shows one fieldBonusSlots symbol.
    int fieldBonusWin(const Field& field, int lines) const;

    // Units that a paid spin of this stake adds to the budget.
    virtual double budgetShare(double stakeUnits, double percentage) const;
    // A paid spin loses outright when its pooled number is below this.
    double forcedLossThreshold(double percentage) const;
    // Money value in units of taking this candidate: (A + M × betPerLine × win) × denomination, with A the
    // series' win so far and M bonusMulti in a free spin, A 0 and M 1 in a paid spin.
    virtual std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                        int denomination) const;
    // The record's win after the result: set in a paid spin, grown in a free spin.
    virtual void applyWin(GameProperties& game, const Field& result) const;
    // The free games a result awards: the tables' freeGames for three or more scatters, else 0.
    virtual int freeGamesAward(const Field& result) const;
    // Adds the result's award to the record's free games, in paid and free spins alike.
    virtual void awardFreeGames(GameProperties& game, const Field& result) const;

    // Decides a spin on the record: forced-loss number from the pool (in every spin; applied only when no
    // series runs), then up to MAX_CANDIDATES pooled candidates until one is worth no more than maxWin, else
    // a losing field; stores it in `slots`, updates `paid`, then awards free games. The stop plan and the
    // reels are the screen's.
    Outcome decideOutcome(GameProperties& game, double percentage, double maxWin, int denomination) const;

protected:
    SlotRules(std::string title, Tables tables);

private:
    // The pay of the first `lines` lines.
    int linesWin(const Field& field, int lines) const;
    // Whether every cell shows one and the same fieldBonusSlots symbol.
    bool isFieldBonus(const Field& field) const;
    // Whether a cell draw that gave `symbol` is drawn again under the exclusion list.
    bool isRedrawn(std::span<const int> exclude, int symbol) const;

    std::string _title;
    // Both are filled lazily by the first draw, which the record's construction makes at start-up.
    mutable Tables _tables;
    mutable std::vector<int> _slotsDistribution;
};
