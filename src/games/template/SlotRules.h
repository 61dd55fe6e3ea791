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
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class GameProperties;

class SlotRules {
public:
    using Field = std::vector<int>; // one symbol per cell, index reel × ROWS + row, row 0 at the top
    static constexpr int ROWS = 3;
    using Column = std::array<int, ROWS>;
    // The most reels a field drawn on the stack holds.
    static constexpr std::size_t MAX_FIELD_REELS = 8;
    static constexpr std::size_t MAX_FIELD_CELLS = MAX_FIELD_REELS * ROWS;
    // Candidates drawn against the budget before a spin falls back to a losing field.
    static constexpr int MAX_CANDIDATES = 1001;
    // Fields drawn in search of a losing field before the search gives up with an error: real tables find
    // one within a few draws, so running out means the tables cannot lose, and the one thread must not spin.
    static constexpr int MAX_NULL_FIELD_DRAWS = 100000;

    // How a paid spin's stake feeds the budget; the orders differ in the last bit of the real.
    enum class BudgetShare {
        PERCENTAGE_FIRST, // stake × (percentage / 100)
        PRODUCT_FIRST,    // (stake × percentage) / 100
        FIXED             // stake × fixedBudgetShare, whatever the percentage
    };

    // Column weighting of the classic games: every drawn column first draws a favoured symbol (its top slot)
    // by the strip's weights, which then takes extra tickets in each of the column's cell draws; the
    // once-per-column symbols stand at most once in a column, any other symbol may repeat.
    struct FavouredColumns {
        std::vector<int> extraTickets; // per favoured symbol; empty: columns of three different symbols
        int percentage = 100;          // per cent of columns that get a favoured symbol
        std::vector<int> oncePerColumn;
        // Draws outside a column (the reels' fillers) also give the last column's favoured symbol its
        // tickets.
        bool fillersFavoured = false;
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
        BudgetShare budgetShare = BudgetShare::PERCENTAGE_FIRST;
        double fixedBudgetShare = 0.95;
        // Every draw of the outcome (the forced-loss number and the candidates) and the double-up's test
        // come from the platform's source, and the shared pool is left alone.
        bool plainDraws = false;
        // The reels on which the scatter may land; empty for every reel. A draw for any other reel skips it.
        std::vector<int> bonusReels;
        // In free spins the scatter counts as the wild on every line; a losing field then is one that pays
        // nothing valued so and awards no free games, so it loses in paid and free spins alike.
        bool bonusWildInFreeGames = false;
        // Free spins draw from the whole strip, whatever the series total (no cut by awards).
        bool freeGamesReachWholeStrip = false;
        // The forced-loss number is drawn only in paid spins, so a free spin takes nothing from its source.
        bool forcedLossInPaidSpinsOnly = false;
        FavouredColumns favouredColumns;
        // A field whose every cell shows one of these symbols pays its line sum twice.
        std::vector<int> fieldBonusSlots;
    };

    // A fresh copy of the template's tables, the reference game's: 13 symbols, wild 11, scatter 12, nine
    // lines, 15 free games at ×3.
    static Tables referenceTables();

    // The best run of a line: pay in bets per line, its symbol (-1 when none) and its length (0 when none).
    struct LineWin {
        int pay = 0;
        int symbol = -1;
        int length = 0;
        int first = 0; // the reel the run starts on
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
    const std::vector<int>& strip() const {
        if (_slotsDistribution.empty()) {
            buildStrip();
        }
        return _slotsDistribution;
    }
    bool hasFavouredColumns() const { return !_tables.favouredColumns.extraTickets.empty(); }
    // The favoured symbol of the last column drawn by this game, -1 before the first or for none. One value
    // per game class, for the run of the app.
    int topSlotIndex() const { return _topSlotIndex; }
    // Entries cut from the strip's end for a draw: bonusSlotAdd in the base game (free-games total 0),
    // else min(round(total / freeGames − 1), raised scatter weight − 1), halves rounded up.
    virtual int stripCut(int freeGamesTotal) const;

    // Whether the scatter may land on this reel (bonusReels).
    bool canHoldBonus(int reel) const;

    // Draw steps. `plain` picks the platform's source, false the shared pool. With favoured columns a symbol
    // drawn outside a column is redrawn only while it is a once-per-column symbol that `exclude` holds.
    virtual int drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const;
    // drawSlot for one reel: the scatter is left out on a reel that cannot hold it.
    int drawReelSlot(std::span<const int> exclude, int reel, int freeGamesTotal, bool plain) const;
    // Three different symbols of the reel (or, with favoured columns, three weighted cell draws), then
    // shuffled into rows 0 to 2.
    virtual Column drawColumn(int reel, int freeGamesTotal, bool plain) const;
    virtual Field drawSlots(int freeGamesTotal, bool plain) const;
    // Three drawn symbols put into rows 0 to 2 in a random order, with one number per row.
    static Column shuffleColumn(Column drawn, bool plain);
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
    // The valuation of a spin of either kind: in a free spin of a game whose scatter is wild there
    // (bonusWildInFreeGames), every scatter counts as the wild on the lines; otherwise lineWin and fieldWin.
    LineWin spinLineWin(std::span<const int> line, bool freeSpin) const;
    int spinWin(const Field& field, int lines, bool freeSpin) const;

    // Runs before the outcome's draws: a game whose draws depend on state carried over from the spin before
    // updates it here. The template has none.
    virtual void prepareOutcome(GameProperties& game) const;
    // The outcome's draws: a candidate from the shared pool (`plain` false) and a losing field, for the
    // record's state. A game whose draws read more of its record than the series total replaces them.
    virtual Field drawCandidate(const GameProperties& game, bool plain) const;
    virtual Field drawLosingField(GameProperties& game) const;

    // Units that a paid spin of this stake adds to the budget.
    virtual double budgetShare(double stakeUnits, double percentage) const;
    // A paid spin loses outright when its pooled number is below this.
    double forcedLossThreshold(double percentage) const;
    // Money value in units of taking this candidate: (A + M × betPerLine × win) × denomination, with A the
    // series' win so far and M freeSpinMulti in a free spin, A 0 and M 1 in a paid spin.
    virtual std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                        int denomination) const;
    // (A + spinCredits) × denomination, A as above: the value of a candidate whose spin pays spinCredits.
    static std::int64_t valueInSeries(const GameProperties& game, std::int64_t spinCredits, int denomination);
    // The record's win after the result: set in a paid spin, grown in a free spin.
    virtual void applyWin(GameProperties& game, const Field& result) const;
    // The multiplier of a free spin's win on this record: the tables' bonusMulti.
    virtual int freeSpinMulti(const GameProperties& game) const;
    // The free games a result awards: the tables' freeGames for three or more scatters, else 0.
    virtual int freeGamesAward(const Field& result) const;
    // Adds the result's award to the record's free games, in paid and free spins alike.
    virtual void awardFreeGames(GameProperties& game, const Field& result) const;

    // Decides a spin on the record: forced-loss number from the pool (in every spin unless
    // forcedLossInPaidSpinsOnly; applied only when no series runs), then up to MAX_CANDIDATES pooled
    // candidates until one is worth no more than maxWin, else a losing field; stores it in `slots`, updates
    // `paid`, then awards free games. The stop plan and the reels are the screen's.
    Outcome decideOutcome(GameProperties& game, double percentage, double maxWin, int denomination) const;
    // The same outcome through the virtual steps alone, one call per step: what a game's own faster loop
    // of its steps is held to, number for number.
    Outcome decideOutcomeStepwise(GameProperties& game, double percentage, double maxWin,
                                  int denomination) const;

protected:
    SlotRules(std::string title, Tables tables);
    // Names the rules class to the template, so that a class that keeps every step of the template's outcome
    // (the strip's cut and a free spin's multiplier may be its own, being read once per outcome) has its
    // outcome drawn in one loop without the virtual steps; the numbers drawn and the result stay the same.
    template <class Rules> struct StepsOf {};
    template <class Rules>
    SlotRules(std::string title, Tables tables, StepsOf<Rules>)
        : SlotRules(std::move(title), std::move(tables)) {
        _keepsTemplateSteps = keepsTemplateSteps<Rules>();
    }

    // A game that replaces steps may decide the whole outcome in a loop of its own, drawing the same
    // numbers and reaching the same result as its virtual steps: it fills `outcome` and returns true. The
    // template's answer, false, takes the virtual steps.
    virtual bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                  Outcome& outcome) const;
    // The forced-loss test, the candidates against the budget and the fall-back to a losing field, over
    // `Steps`: candidateValue() draws and values a candidate, drawLosing() a losing field, commit() puts the
    // last one drawn on the record. Defined in SlotDraws.h.
    template <class Steps>
    Outcome decideWith(Steps& steps, const GameProperties& game, double percentage, double maxWin) const;
    // Steps for decideWith on one field on the stack, drawn and valued by the given functions (SlotDraws.h).
    template <class Draw, class Value, class IsLosing> class FieldSteps;

    // The template's steps on plain cell arrays, shared by the virtual steps and the one-loop outcomes
    // (defined in SlotDraws.h); `Numbers` gives whole numbers below n, pooled or plain.
    template <class Numbers>
    static int stripSlot(Numbers& numbers, const int* symbols, std::span<const int> exclude, int reach);
    // One cell draw of favoured columns: the strip's tickets plus the favoured symbol's extra ones.
    template <class Numbers>
    int favouredSlotWith(Numbers& numbers, std::span<const int> exclude, int favoured) const;
    // The same with the strip's `count` tickets and the favoured symbol's extra ones making `tickets`.
    template <class Numbers>
    int ticketSlot(Numbers& numbers, const int* symbols, int count, int tickets, int favoured,
                   std::span<const int> exclude) const;
    template <class Numbers> Column columnWith(Numbers& numbers, int reel, int reach) const;
    // Three different symbols of the strip's first `reach` entries, in the order drawn.
    template <class Numbers> static Column threeDifferent(Numbers& numbers, const int* symbols, int reach);
    // The same with `barred` drawn again as well.
    template <class Numbers>
    static Column threeDifferentWithout(Numbers& numbers, const int* symbols, int reach, int barred);
    template <class Numbers> static Column shuffleWith(Numbers& numbers, Column drawn);
    template <class Numbers> void fieldWith(Numbers& numbers, int* cells, int reach) const;

    // The template's valuation on plain cell arrays. The line prefixes that linesPayOf and fieldWinOf read
    // are built by ensureLinePrefixes, from the template's line rule.
    void ensureLinePrefixes() const;
    // The pay of the first `lines` lines, read from the line prefixes.
    int linesPayOf(const int* cells, int lines) const;
    int scatterCountOf(std::span<const int> cells) const;
    int scatterPay(int count, int lines) const;
    // Whether every cell shows one and the same fieldBonusSlots symbol.
    bool isFieldBonusOf(std::span<const int> cells) const;
    // fieldWin and spinWin of a cell array; inline where it is drawn (SlotDraws.h).
    [[gnu::always_inline]] inline int fieldWinOf(std::span<const int> cells, int lines) const;
    int spinWinOf(std::span<const int> cells, int lines, bool freeSpin) const;
    bool isNullOf(std::span<const int> cells) const;
    [[noreturn]] void noLosingField() const;
    // Plain loop: it runs for every symbol of every candidate, also in unoptimised builds.
    static bool contains(std::span<const int> list, int symbol) {
        for (const int entry : list) {
            if (entry == symbol) {
                return true;
            }
        }
        return false;
    }

private:
    template <class A, class B> static constexpr bool sameStep(A, B) { return std::is_same_v<A, B>; }
    // A step that Rules or a class between it and the template replaces has that class's member type.
    template <class Rules> static constexpr bool keepsTemplateSteps() {
        return sameStep(&Rules::drawSlot, &SlotRules::drawSlot) &&
               sameStep(&Rules::drawColumn, &SlotRules::drawColumn) &&
               sameStep(&Rules::drawSlots, &SlotRules::drawSlots) &&
               sameStep(&Rules::drawNullSlots, &SlotRules::drawNullSlots) &&
               sameStep(&Rules::isNullField, &SlotRules::isNullField) &&
               sameStep(&Rules::lineWin, &SlotRules::lineWin) &&
               sameStep(&Rules::scatterCount, &SlotRules::scatterCount) &&
               sameStep(&Rules::scatterWin, &SlotRules::scatterWin) &&
               sameStep(&Rules::fieldWin, &SlotRules::fieldWin) &&
               sameStep(&Rules::drawCandidate, &SlotRules::drawCandidate) &&
               sameStep(&Rules::drawLosingField, &SlotRules::drawLosingField) &&
               sameStep(&Rules::candidateValue, &SlotRules::candidateValue) &&
               sameStep(&Rules::applyWin, &SlotRules::applyWin) &&
               sameStep(&Rules::freeGamesAward, &SlotRules::freeGamesAward);
    }

    class HookSteps;
    // Whether this game's outcome takes the one-loop path: it keeps the template's steps, and its tables
    // hold every entry that the loop reads unchecked.
    bool drawsInOneLoop() const;
    bool tablesComplete() const;

    LineWin walkLine(std::span<const int> line) const;
    // Goes on along the line from cell `from` (1-based) with the run's symbol and multiplier so far; false
    // once the run breaks.
    bool walkOn(std::span<const int> line, std::size_t from, int& symbol, int& multi, LineWin& best) const;
    void buildLinePrefixes() const;
    template <class LineValue> int linesWinWith(const int* cells, int lines, LineValue&& value) const;

    // The pay of the first `lines` lines.
    int linesWin(const Field& field, int lines) const;
    void buildStrip() const;
    // payTable[symbol][length − 1] from a flat copy; a missing entry takes the checked read, which reports
    // it.
    int payOf(int symbol, int length) const {
        if (symbol >= 0 && symbol < _flatSymbols && length <= _tables.reels) {
            const int pay = _flatPays[static_cast<std::size_t>(symbol * _tables.reels + length - 1)];
            if (pay >= 0) {
                return pay;
            }
        }
        return checkedPay(symbol, length);
    }
    int checkedPay(int symbol, int length) const;
    void buildFlatPays() const;
    // A field's buffer from an earlier draw, so that drawing candidates allocates nothing after the first.
    Field takeField() const;
    void recycle(Field&& field) const;

    std::string _title;
    // Both are filled lazily by the first draw, which the record's construction makes at start-up.
    mutable Tables _tables;
    mutable std::vector<int> _slotsDistribution;
    mutable int _topSlotIndex = -1;
    // payTable flattened, symbol × reels + length − 1, −1 where the table has no entry; built on first use.
    mutable std::vector<int> _flatPays;
    mutable int _flatSymbols = -1;
    mutable std::vector<Field> _spareFields;
    mutable Field _asWild;
    // Within decideOutcome, the last field that fieldWin valued, so that the accepted candidate's pay is
    // not worked out again when the record takes it.
    struct ValuedField {
        bool active = false;
        bool valid = false;
        int lines = 0;
        int win = 0;
        Field field;
    };
    mutable ValuedField _valued;
    // For the one-loop outcome: per combination of a line's first `length` symbols (in base `base`), a code:
    // the line's pay when the run ends within them, else −1 − i for entry i of `goingOn`, the best pay so
    // far and the run's symbol and multiplier; and the pay lines as cell indexes, line × reels + reel.
    struct LinePrefix {
        int pay = 0;
        std::int16_t symbol = -1;
        std::int16_t multi = 1;
    };
    struct LinePrefixes {
        int base = 0;
        int length = 0;
        std::vector<int> codes;
        std::vector<LinePrefix> goingOn;
        std::vector<int> cells;
        // The scatter's pay in total bets per count of scatters on the field, 0 to cells; empty when the
        // pay table has no row for the scatter, whose reads then report it.
        std::vector<int> scatterPays;
    };
    mutable LinePrefixes _lines;
    bool _keepsTemplateSteps = false;
    // -1 before the first outcome, then whether the outcome is drawn in one loop.
    mutable int _oneLoop = -1;
};
