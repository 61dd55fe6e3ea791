// Noxbury's tables, strip, draws, line and field valuation, walking figures and chests.
#include "games/feature_bonus/NoxburyRules.h"

#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

// Decides the outcome of a Noxbury spin and writes it into the record. The rules run on two paths:
// the virtual steps, which work on a Field, and OwnSteps, which does the same draws and valuation
// on stack cells and flat line tables. On both, the figures walk first, then a field is drawn and
// valued, and last its win and chests are stored. Chests drawn during valuation wait in
// _candidateChests until the win is applied, so no other candidate may be valued in between. That
// list sits in one shared object, so outcomes must not overlap.
constexpr int ROWS = SlotRules::ROWS;
constexpr int REELS = 5;
constexpr int CELLS = REELS * ROWS;
constexpr int SYMBOLS = 12;
constexpr int ENDINGS = SYMBOLS * SYMBOLS; // the symbols of a line's reels 4 and 5
// The index is the symbol. The weights must add up to BASE_ENTRIES, 136, because the draws reach
// the extra ships and islands by counting on from there; a changed weight needs the constant to
// follow.
const std::vector<int> WEIGHTS{20, 20, 20, 14, 14, 10, 9, 6, 6, 5, 2, 10};
const std::vector<int> CHEST_WEIGHTS{7, 7, 7, 5, 5, 5, 3, 3, 3, 2, 2, 2, 1, 1, 1};

SlotRules::Tables noxburyTables() {
    SlotRules::Tables t = SlotRules::referenceTables();
    t.distributionArray = WEIGHTS;
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = NoxburyRules::BONUS;
    t.wildSlotIndex = NoxburyRules::WILD;
    t.freeGames = NoxburyRules::FREE_GAMES;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 144;
    // The row is the symbol and the column the run length minus one, so four of symbol 3 pay 50
    // bets per line. Row 9 is paid by the number of scatters on the field and the 5 in row 10 for
    // two of symbol 10; neither pays as a line run.
    t.payTable = {{0, 2, 5, 20, 100},      {0, 0, 5, 20, 100},   {0, 0, 5, 20, 100},   {0, 0, 10, 50, 150},
                  {0, 0, 10, 50, 150},     {0, 0, 20, 100, 250}, {0, 0, 25, 100, 500}, {0, 0, 50, 250, 1000},
                  {2, 5, 100, 1000, 5000}, {0, 0, 5, 20, 100},   {0, 5, 0, 0, 0},      {0, 0, 0, 0, 0}};
    t.wildMultiplier = 1;
    t.budgetShare = SlotRules::BudgetShare::PERCENTAGE_FIRST;
    return t;
}

// The scatter and symbol 10 have pays in the table that are not line pays. Without this test a run
// of them on a line would be paid a second time, as an ordinary run.
bool paysNothing(int symbol) {
    return symbol == NoxburyRules::SCATTER || symbol == NoxburyRules::BONUS || symbol == NoxburyRules::SHARK;
}

} // namespace

// The first call builds the object from WEIGHTS, so it must not come before this file's constants
// are initialised.
const NoxburyRules& NoxburyRules::instance() {
    static const NoxburyRules rules;
    return rules;
}

NoxburyRules::NoxburyRules() : SlotRules("Noxbury", noxburyTables(), StepsOf<NoxburyRules>{}) {
    // The strip is laid out in symbol order with the extra entries of symbol 10 last, at indexes
    // 136 to 144. A reel gets more of them just by drawing from a longer range, so nothing may be
    // put behind or between them.
    for (std::size_t symbol = 0; symbol < WEIGHTS.size(); ++symbol) {
        _strip.insert(_strip.end(), static_cast<std::size_t>(WEIGHTS[symbol]), static_cast<int>(symbol));
    }
    _strip.insert(_strip.end(), LEFT_BONUS + ADD_LEFT_BONUS + ADD_RIGHT_BONUS, BONUS);
}

const std::vector<int>& NoxburyRules::chestMulties() {
    static const std::vector<int> multies{2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 40, 50};
    return multies;
}

// Repeating each index by its weight lets one even draw pick a weighted multiplier: of the 54
// entries, 0 to 6 give index 0 and so multiplier 2, and entry 53 gives index 14, multiplier 50.
// CHEST_WEIGHTS must therefore be no longer than chestMulties().
const std::vector<int>& NoxburyRules::chestDistribution() {
    static const std::vector<int> distribution = [] {
        std::vector<int> list;
        for (std::size_t i = 0; i < CHEST_WEIGHTS.size(); ++i) {
            list.insert(list.end(), static_cast<std::size_t>(CHEST_WEIGHTS[i]), static_cast<int>(i));
        }
        return list;
    }();
    return distribution;
}

// Draws an even index and repeats it while the symbol is refused, so the remaining symbols keep
// their relative weights. Reel 0 reaches indexes 0 to 137 in a paid spin and 0 to 142 in a free
// one; the last reel gains its two entries in free spins only. The loop ends only if the
// exclusions leave some symbol within reach.
int NoxburyRules::getRandomSlot(std::span<const int> exclude, int reel, bool freeGames, bool plain) const {
    int extra = 0;
    if (reel == 0) {
        extra = freeGames ? LEFT_BONUS + ADD_LEFT_BONUS : LEFT_BONUS;
    } else if (reel == LAST_REEL && freeGames) {
        extra = ADD_RIGHT_BONUS;
    }
    const bool middle = reel > 0 && reel < LAST_REEL;
    for (;;) {
        const int symbol =
            _strip[static_cast<std::size_t>(Common::randRange(0, BASE_ENTRIES - 1 + extra, plain))];
        if ((symbol == BONUS && middle) || (symbol == SHARK && !freeGames) || contains(exclude, symbol)) {
            continue;
        }
        return symbol;
    }
}

SlotRules::Column NoxburyRules::getRandomColumn(int reel, bool freeGames, int figureRow, bool plain) const {
    for (;;) {
        Column drawn{};
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            // The span covers just the cells already filled, so each symbol differs from those
            // before it and a reel holds at most one scatter and one of symbol 10.
            drawn[i] = getRandomSlot(std::span<const int>(drawn.data(), i), reel, freeGames, plain);
        }
        // The first symbol drawn favours the heavy weights more than the later ones do; the
        // shuffle keeps that bias from settling in the top row.
        const Column column = shuffleColumn(drawn, plain);
        if (freeGames && figureRow >= 0) {
            const int under = column[static_cast<std::size_t>(figureRow)];
            // The figure turns its cell into a wild on the lines, while scatters and symbol 10 are
            // counted on the raw field, so such a cell would serve twice. The whole column is
            // drawn anew, not merely reshuffled.
            if (under == SCATTER || under == BONUS) {
                continue;
            }
        }
        return column;
    }
}

SlotRules::Field NoxburyRules::getRandomSlots(const std::optional<Figures>& figures, bool plain) const {
    Field field(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        // Figures start at the second reel, so reel 1 reads entry 0 and reel 4 entry 3. Reel 0 has
        // no figure.
        const int figureRow = figures && reel > 0 ? (*figures)[static_cast<std::size_t>(reel - 1)] : -1;
        const Column column = getRandomColumn(reel, figures.has_value(), figureRow, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

SlotRules::Field NoxburyRules::getRandomNullSlots(const std::optional<Figures>& figures) const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = getRandomSlots(figures, true);
        // The chests are looked for only once the lines pay nothing. An empty list means no chest
        // touches a collector, whatever multipliers would have been drawn.
        if (getWin(field, allLines(), figures) == 0 && (!figures || genChestsWin(field, *figures).empty())) {
            return field;
        }
    }
    noLosingFieldFound();
}

void NoxburyRules::noLosingFieldFound() {
    throw std::logic_error("Noxbury: no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) + " draws");
}

// A run that starts with wilds takes the first other symbol as its own, and the wilds' shorter run
// stays in `best` as a rival. For 8, 8, 0, 3, 3 the wilds give 2 and then 5, three of symbol 0
// give 5, and the 3 ends the walk.
SlotRules::LineWin NoxburyRules::getLineWin(std::span<const int> line) const {
    LineWin best;
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    // One walk: each longer run goes on from the shorter one's symbol.
    int running = line.empty() ? 0 : line[0];
    for (std::size_t n = 1; n <= line.size(); ++n) {
        const std::size_t i = n - 1;
        if (i > 0) {
            if (running == WILD && line[i] != WILD) {
                running = line[i];
            } else if (line[i] != WILD && line[i] != running) {
                break;
            }
        }
        if (paysNothing(running)) {
            continue;
        }
        const int pay = payTable[static_cast<std::size_t>(running)][n - 1];
        // On equal pay the longer run wins: in 8, 8, 0, 3, 3 the result is three of symbol 0, not
        // two wilds. The test for a positive pay keeps a run without pay from being reported as a
        // win.
        if (pay > 0 && pay >= best.pay) {
            best = {pay, running, static_cast<int>(n), 0};
        }
    }
    return best;
}

int NoxburyRules::getWin(const Field& field, int lines, const std::optional<Figures>& figures) const {
    const int scatters = scatterCount(field);
    const auto bonuses = std::count(field.begin(), field.end(), BONUS);
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    // These pays multiply by the full number of lines, while the line loop below stops at
    // allLines(). A ship, an island and three scatters on 10 lines give (5 + 5) × 10 = 100. The
    // count uses the raw field, so a ship that acts as a wild still makes the pair.
    int win = ((bonuses == 2 ? payTable[BONUS][1] : 0) +
               (scatters > 0 ? payTable[SCATTER][static_cast<std::size_t>(std::min(scatters, 5) - 1)] : 0)) *
              lines;
    const int played = std::min(lines, allLines());
    std::array<int, 5> cellsOfLine{};
    for (int l = 0; l < played; ++l) {
        const std::vector<int>& rows = tables().payLines[static_cast<std::size_t>(l)];
        for (int reel = 0; reel < reels(); ++reel) {
            const int row = rows[static_cast<std::size_t>(reel)];
            int symbol = field[static_cast<std::size_t>(reel * ROWS + row)];
            if (figures) {
                // Only the copy for this line changes; the field keeps its ship. A figure on a
                // shark gives no wild, though it leaves the record only when walkFigures next
                // runs.
                const bool ship = reel == 0 && symbol == BONUS;
                const bool figure =
                    reel > 0 && (*figures)[static_cast<std::size_t>(reel - 1)] == row && symbol != SHARK;
                if (ship || figure) {
                    symbol = WILD;
                }
            }
            cellsOfLine[static_cast<std::size_t>(reel)] = symbol;
        }
        win += getLineWin(cellsOfLine).pay;
    }
    return win;
}

// Both paths draw their chests here and take one number per chest in a fixed order: collector by
// reel, then dx, then dy. Reordering the loops would hand the same numbers to different chests. A
// chest beside two collectors is paid by each, with its own multiplier.
template <class Numbers>
int NoxburyRules::chestsWith(Numbers& numbers, const int* cells, const int* figureRows,
                             std::vector<Chest>* kept) {
    const std::vector<int>& distribution = chestDistribution();
    const std::vector<int>& multies = chestMulties();
    const int picks = static_cast<int>(distribution.size());
    int count = 0;
    for (int c = 0; c < REELS; ++c) {
        int row = -1;
        if (c == 0) {
            for (int r = 0; r < ROWS && row < 0; ++r) {
                row = cells[r] == BONUS ? r : -1;
            }
        } else {
            const int figure = figureRows[c];
            if (figure >= 0 && cells[c * ROWS + figure] != SHARK) {
                row = figure;
            }
        }
        if (row < 0) {
            continue;
        }
        // Offset 0, 0 is the collector's own cell: a figure standing on a chest collects it, while
        // the ship's cell holds symbol 10 and cannot match. Bounds are tested before the cell is
        // read, so collectors at an edge just have fewer neighbours.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int reel = c + dx;
                const int cellRow = row + dy;
                if (reel < 0 || reel >= REELS || cellRow < 0 || cellRow >= ROWS ||
                    cells[reel * ROWS + cellRow] != CHEST) {
                    continue;
                }
                const int pick = numbers.below(picks);
                const int multi =
                    multies[static_cast<std::size_t>(distribution[static_cast<std::size_t>(pick)])];
                ++count;
                if (kept != nullptr) {
                    kept->push_back({c, dx, dy, multi});
                }
            }
        }
    }
    return count;
}

std::vector<NoxburyRules::Chest> NoxburyRules::genChestsWin(const Field& field, const Figures& figures,
                                                            bool plain) const {
    std::vector<Chest> chests;
    // Entry 0 is a filler that shifts the figures to their reel numbers; chestsWith finds the
    // ship's row in the cells instead.
    const std::array<int, REELS> figureRows{-1, figures[0], figures[1], figures[2], figures[3]};
    if (plain) {
        Common::PlainRun numbers;
        chestsWith(numbers, field.data(), figureRows.data(), &chests);
    } else {
        Common::PooledRun numbers;
        chestsWith(numbers, field.data(), figureRows.data(), &chests);
    }
    return chests;
}

// Sharks are applied at the old positions before the walk, since `previous` is the field the
// figures stood on. With {-1, 2, 0, 1}, a shark under the 2 and a ship in row 1, the eaten list is
// {-1, -1, 0, 1} and the result {1, -1, -1, 0}: the last figure has left the field.
NoxburyRules::Figures NoxburyRules::walkFigures(const Figures& before, const Field& previous) {
    Figures eaten = before;
    for (std::size_t i = 0; i < eaten.size(); ++i) {
        const int row = eaten[i];
        if (row >= 0 && previous[(i + 1) * ROWS + static_cast<std::size_t>(row)] == SHARK) {
            eaten[i] = -1;
        }
    }
    Figures walked{-1, eaten[0], eaten[1], eaten[2]};
    const int ship = bonusRow(previous, 0);
    if (ship >= 0) {
        walked[0] = ship;
    }
    return walked;
}

int NoxburyRules::bonusRow(const Field& field, int reel) {
    for (int row = 0; row < ROWS; ++row) {
        if (field[static_cast<std::size_t>(reel * ROWS + row)] == BONUS) {
            return row;
        }
    }
    return -1;
}

// A drawn reel holds symbol 10 at most once and the middle reels refuse it, so a count of two
// means one at each end.
bool NoxburyRules::hasShipAndIsland(const Field& field) {
    return std::count(field.begin(), field.end(), BONUS) == 2;
}

int NoxburyRules::chestWin(const Chest& chest, int lines, int betPerLine) {
    return chest.multi * lines * betPerLine;
}

int NoxburyRules::drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const {
    // Without a reel a symbol is one of the middle reels, which never show symbol 10.
    return getRandomSlot(exclude, 1, freeGamesTotal > 0, plain);
}

SlotRules::Column NoxburyRules::drawColumn(int reel, int freeGamesTotal, bool plain) const {
    return getRandomColumn(reel, freeGamesTotal > 0, -1, plain);
}

// The free-games count is ignored: without figures this draws a paid spin's field, with no sharks
// and the shorter reach. Free-spin fields come from drawCandidate and drawLosingField.
SlotRules::Field NoxburyRules::drawSlots(int, bool plain) const {
    return getRandomSlots(std::nullopt, plain);
}

SlotRules::Field NoxburyRules::drawNullSlots() const {
    return getRandomNullSlots();
}

// Judged as a paid spin: no figure or ship counts as a wild here, and chests are not looked at.
bool NoxburyRules::isNullField(const Field& field) const {
    return getWin(field, allLines()) == 0;
}

SlotRules::LineWin NoxburyRules::lineWin(std::span<const int> line) const {
    return getLineWin(line);
}

int NoxburyRules::scatterCount(const Field& field) const {
    return static_cast<int>(std::count(field.begin(), field.end(), SCATTER));
}

int NoxburyRules::scatterWin(const Field& field, int lines) const {
    const int scatters = scatterCount(field);
    return scatters == 0
               ? 0
               : tables().payTable[SCATTER][static_cast<std::size_t>(std::min(scatters, 5) - 1)] * lines;
}

int NoxburyRules::fieldWin(const Field& field, int lines) const {
    return getWin(field, lines);
}

// The reference cast throws std::bad_cast for a record of another class.
const NoxburyProperties& NoxburyRules::recordOf(const GameProperties& game) {
    return dynamic_cast<const NoxburyProperties&>(game);
}

std::optional<NoxburyRules::Figures> NoxburyRules::figuresOf(const GameProperties& game) {
    if (game.freeGames == 0) {
        return std::nullopt;
    }
    return recordOf(game).cordwicks;
}

// Must run once per outcome and before the new field is stored: each call moves the figures one
// reel on, and record.slots must still be the field they stood on. Figures of a paid spin are left
// untouched.
void NoxburyRules::prepareOutcome(GameProperties& game) const {
    _candidateChests.clear();
    if (game.freeGames != 0) {
        auto& record = dynamic_cast<NoxburyProperties&>(game);
        record.cordwicks = walkFigures(record.cordwicks, record.slots);
    }
}

SlotRules::Field NoxburyRules::drawCandidate(const GameProperties& game, bool plain) const {
    return getRandomSlots(figuresOf(game), plain);
}

// Clearing drops the chests of a candidate that was valued but not taken; otherwise applyWin would
// pay them on top of the losing field.
SlotRules::Field NoxburyRules::drawLosingField(GameProperties& game) const {
    _candidateChests.clear();
    return getRandomNullSlots(figuresOf(game));
}

// A free spin is valued with what the record has already been paid. With 50 paid, bet 2, 10 lines,
// a field win of 15 and one chest of 3, the value is 30 + 50 + 60 = 140, times the denomination.
// The chests are kept because drawing them again would give other multipliers.
std::int64_t NoxburyRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    const std::optional<Figures> figures = figuresOf(game);
    std::int64_t value = static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, figures);
    _candidateChests.clear();
    if (figures) {
        value += game.paid();
        _candidateChests = genChestsWin(candidate, *figures, tables().plainDraws);
        for (const Chest& chest : _candidateChests) {
            value += chestWin(chest, game.lines, game.betPerLine);
        }
    }
    return value * denomination;
}

// Uses the chests left by the last valuation, so `result` must be the field valued last or a
// losing one. freeGames must still tell what kind of spin this was, as it decides between adding
// to the paid amount and replacing it.
void NoxburyRules::applyWin(GameProperties& game, const Field& result) const {
    auto& record = dynamic_cast<NoxburyProperties&>(game);
    const std::optional<Figures> figures = figuresOf(game);
    record.chests = figures ? _candidateChests : std::vector<Chest>{};
    int win = getWin(result, game.lines, figures) * game.betPerLine;
    for (const Chest& chest : record.chests) {
        win += chestWin(chest, game.lines, game.betPerLine);
    }
    game.setPaid(figures ? game.paid() + win : win);
}

int NoxburyRules::freeGamesAward(const Field& result) const {
    return hasShipAndIsland(result) ? FREE_GAMES : 0;
}

// Fills the tables that turn a line into two lookups. For 3, 8, 3, 3, 1 the prefix is 3 × 144 + 8
// × 12 + 3 = 531 and the ending 3 × 12 + 1 = 37, where the tables hold 50, the pay for four of
// symbol 3.
void NoxburyRules::buildLineTables() const {
    // Set before any check, so an early return leaves the tables marked unusable, even if half
    // filled, and the build is not tried again.
    _lineTablesBuilt = 0;
    if (reels() != REELS || static_cast<int>(_strip.size()) < BASE_ENTRIES + LEFT_BONUS + ADD_LEFT_BONUS) {
        return;
    }
    for (const int symbol : _strip) {
        if (symbol < 0 || symbol >= SYMBOLS) {
            return;
        }
    }
    // Every ending of every prefix valued by the line rule itself, so the tables say what it says.
    std::map<std::vector<std::uint16_t>, int> states;
    std::vector<std::uint16_t> pays(ENDINGS);
    _lineHeads.assign(static_cast<std::size_t>(SYMBOLS * ENDINGS), 0);
    _lineTails.clear();
    std::array<int, REELS> line{};
    for (int prefix = 0; prefix < SYMBOLS * ENDINGS; ++prefix) {
        line = {prefix / ENDINGS, prefix / SYMBOLS % SYMBOLS, prefix % SYMBOLS, 0, 0};
        for (int ending = 0; ending < ENDINGS; ++ending) {
            line[3] = ending / SYMBOLS;
            line[4] = ending % SYMBOLS;
            const int pay = getLineWin(line).pay;
            if (pay < 0 || pay > std::numeric_limits<std::uint16_t>::max()) {
                return;
            }
            pays[static_cast<std::size_t>(ending)] = static_cast<std::uint16_t>(pay);
        }
        // A new state's number is the count of states so far, and its pays are appended in that
        // same order, so state × 144 is where its row starts in _lineTails. Numbers past 255 would
        // not fit _lineHeads.
        const auto [state, added] = states.emplace(pays, static_cast<int>(states.size()));
        if (state->second > std::numeric_limits<std::uint8_t>::max()) {
            return;
        }
        if (added) {
            _lineTails.insert(_lineTails.end(), pays.begin(), pays.end());
        }
        _lineHeads[static_cast<std::size_t>(prefix)] = static_cast<std::uint8_t>(state->second);
    }
    _lineCells.clear();
    for (const std::vector<int>& rows : tables().payLines) {
        for (int reel = 0; reel < REELS; ++reel) {
            const int row = reel < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(reel)] : -1;
            if (row < 0 || row >= ROWS) {
                return;
            }
            _lineCells.push_back(reel * ROWS + row);
        }
    }
    const std::vector<int>& scatterRow = tables().payTable[SCATTER];
    _scatterPays.fill(0);
    // Counts above five take the pay for five, as in getWin, and entry 0 stays zero, so winOf can
    // index by the count without a test.
    for (int count = 1; count <= CELLS; ++count) {
        _scatterPays[static_cast<std::size_t>(count)] =
            scatterRow[static_cast<std::size_t>(std::min(count, REELS) - 1)];
    }
    _lineTablesBuilt = 1;
}

bool NoxburyRules::lineTablesReady() const {
    if (_lineTablesBuilt < 0) {
        buildLineTables();
    }
    return _lineTablesBuilt == 1;
}

// The loop indexes with these rows unchecked, so they are tested up front. The old field matters
// only in a free spin, where walkFigures reads it; a paid spin may start from a field of any size.
bool NoxburyRules::fitsOwnOutcome(const NoxburyProperties& record) const {
    for (const int row : record.cordwicks) {
        if (row < -1 || row >= ROWS) {
            return false;
        }
    }
    return record.freeGames == 0 || static_cast<int>(record.slots.size()) == cells();
}

// The outcome's steps on one field of the stack: every cell drawn with the reel's reach and exclusions read
// once per outcome, the lines valued from the flat tables, the accepted candidate's pay and chests kept
// from its valuation.
class NoxburyRules::OwnSteps {
public:
    // Reads the figures from the record, so they must have walked already.
    OwnSteps(const NoxburyRules& rules, NoxburyProperties& record, int denomination)
        : _rules(rules), _record(record), _denomination(denomination), _freeSpin(record.freeGames != 0),
          _lines(record.lines), _betPerLine(record.betPerLine), _strip(rules._strip.data()) {
        for (int reel = 0; reel < REELS; ++reel) {
            const auto at = static_cast<std::size_t>(reel);
            int extra = 0;
            if (reel == 0) {
                extra = _freeSpin ? LEFT_BONUS + ADD_LEFT_BONUS : LEFT_BONUS;
            } else if (reel == LAST_REEL && _freeSpin) {
                extra = ADD_RIGHT_BONUS;
            }
            _reach[at] = BASE_ENTRIES + extra;
            const bool middle = reel > 0 && reel < LAST_REEL;
            // One bit per symbol: a middle reel of a paid spin refuses 10 and 11, 1024 + 2048 =
            // 3072, and in a free spin only 10. An end reel refuses just the shark in a paid spin
            // and nothing in a free one.
            _rejected[at] = (middle ? 1u << BONUS : 0u) | (_freeSpin ? 0u : 1u << SHARK);
            _figureRow[at] = _freeSpin && reel > 0 ? record.cordwicks[at - 1] : -1;
        }
        _pairPay = rules.tables().payTable[BONUS][1];
    }

    // Draws a new candidate and values it in one go, unlike the virtual step, which is given its
    // field. Field and chests take their numbers from the same run.
    std::int64_t candidateValue() {
        if (_rules.tables().plainDraws) {
            Common::PlainRun plain;
            drawCandidate(plain);
        } else {
            Common::PooledRun pooled;
            drawCandidate(pooled);
        }
        std::int64_t value = static_cast<std::int64_t>(_betPerLine) * _win;
        if (_freeSpin) {
            value += _record.paid();
            for (const Chest& chest : _rules._candidateChests) {
                value += chestWin(chest, _lines, _betPerLine);
            }
        }
        return value * _denomination;
    }

    // Leaves the object ready for commit: the losing field in _cells, no win, no chests, and a
    // _bonuses other than 2, since a pair would have paid. Throws when the draws run out.
    void drawLosing() {
        Common::PlainRun plain;
        for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
            drawField(plain);
            // A free spin's chests are drawn, and so take their numbers, only for a field that pays nothing.
            if (winOf(_rules.allLines(), true) == 0 && (!_freeSpin || drawChests(plain, nullptr) == 0)) {
                // Pays are never negative, so a field that pays nothing on every line pays nothing on fewer.
                _win = 0;
                _rules._candidateChests.clear();
                return;
            }
        }
        noLosingFieldFound();
    }

    // Stores the field drawn last, so it must follow candidateValue or drawLosing. _freeSpin was
    // fixed at construction, so the free games added at the end cannot change how this spin is
    // paid.
    void commit() {
        _record.slots.assign(_cells.begin(), _cells.end());
        const std::vector<Chest>& kept = _rules._candidateChests;
        int win = _win * _betPerLine;
        if (_freeSpin) {
            _record.chests.assign(kept.begin(), kept.end());
            for (const Chest& chest : kept) {
                win += chestWin(chest, _lines, _betPerLine);
            }
        } else {
            _record.chests.clear();
        }
        _record.setPaid(_freeSpin ? _record.paid() + win : win);
        _record.freeGames += _bonuses == 2 ? FREE_GAMES : 0;
    }

private:
    template <class Numbers> [[gnu::always_inline]] void drawCandidate(Numbers& numbers) {
        drawField(numbers);
        _win = winOf(_lines);
        _rules._candidateChests.clear();
        if (_freeSpin) {
            drawChests(numbers, &_rules._candidateChests);
        }
    }

    // The shift relies on symbols 0 to 11, which buildLineTables checks for the whole strip before
    // this path is used.
    template <class Numbers>
    [[gnu::always_inline]] static int cell(Numbers& numbers, const int* strip, int reach, unsigned refused) {
        for (;;) {
            const int symbol = strip[numbers.below(reach)];
            if (((refused >> symbol) & 1u) == 0) {
                return symbol;
            }
        }
    }

    // Follows getRandomColumn with bit masks for the exclusions: after a 2 on a middle reel of a
    // paid spin, the mask 3072 becomes 3076. A reel starts over in full when its figure would
    // cover a scatter or symbol 10.
    template <class Numbers> [[gnu::always_inline]] void drawField(Numbers& numbers) {
        const int* strip = _strip;
        for (std::size_t reel = 0; reel < REELS; ++reel) {
            const int reach = _reach[reel];
            const unsigned rejected = _rejected[reel];
            const int figureRow = _figureRow[reel];
            for (;;) {
                // Each number that gives a symbol the reel refuses or the column holds is drawn again.
                Column drawn{};
                drawn[0] = cell(numbers, strip, reach, rejected);
                drawn[1] = cell(numbers, strip, reach, rejected | 1u << drawn[0]);
                drawn[2] = cell(numbers, strip, reach, rejected | 1u << drawn[0] | 1u << drawn[1]);
                const Column column = shuffleWith(numbers, drawn);
                if (figureRow >= 0) {
                    const int under = column[static_cast<std::size_t>(figureRow)];
                    if (under == SCATTER || under == BONUS) {
                        continue;
                    }
                }
                std::copy(column.begin(), column.end(),
                          _cells.begin() + static_cast<std::ptrdiff_t>(reel * ROWS));
                break;
            }
        }
    }

    // The field's win in bets per line over the first `lines` lines, as getWin gives it; `anyWin` stops at
    // the first pay with a part of it, enough to tell that the field wins.
    [[gnu::always_inline]] int winOf(int lines, bool anyWin = false) {
        int scatters = 0;
        int bonuses = 0;
        for (const int symbol : _cells) {
            scatters += symbol == SCATTER ? 1 : 0;
            bonuses += symbol == BONUS ? 1 : 0;
        }
        _bonuses = bonuses;
        int win =
            ((bonuses == 2 ? _pairPay : 0) + _rules._scatterPays[static_cast<std::size_t>(scatters)]) * lines;
        if (anyWin && win != 0) {
            return win;
        }
        const int* cells = _cells.data();
        // A copy, because _cells must keep the real symbols: chestsWith looks for the ship as
        // symbol 10, and commit stores the field. In a paid spin it is neither filled nor read.
        std::array<int, CELLS> wild;
        if (_freeSpin) {
            // The ship and every uneaten figure stand as the wild on the lines.
            wild = _cells;
            for (std::size_t row = 0; row < ROWS; ++row) {
                if (wild[row] == BONUS) {
                    wild[row] = WILD;
                }
            }
            for (std::size_t reel = 1; reel < REELS; ++reel) {
                const int row = _figureRow[reel];
                if (row >= 0 && wild[reel * ROWS + static_cast<std::size_t>(row)] != SHARK) {
                    wild[reel * ROWS + static_cast<std::size_t>(row)] = WILD;
                }
            }
            cells = wild.data();
        }
        const int played = std::min(lines, _rules.allLines());
        const int* at = _rules._lineCells.data();
        const std::uint8_t* heads = _rules._lineHeads.data();
        const std::uint16_t* tails = _rules._lineTails.data();
        for (int l = 0; l < played; ++l, at += REELS) {
            // Relies on the cell order of _lineCells, five entries per pay line from reel 0 on;
            // the first three cells pick the state and the last two the pay within its row.
            const int state = heads[(cells[at[0]] * SYMBOLS + cells[at[1]]) * SYMBOLS + cells[at[2]]];
            win += tails[state * ENDINGS + cells[at[3]] * SYMBOLS + cells[at[4]]];
            if (anyWin && win != 0) {
                return win;
            }
        }
        return win;
    }

    template <class Numbers> int drawChests(Numbers& numbers, std::vector<Chest>* kept) {
        return chestsWith(numbers, _cells.data(), _figureRow.data(), kept);
    }

    const NoxburyRules& _rules;
    NoxburyProperties& _record;
    int _denomination;
    bool _freeSpin;
    int _lines;
    int _betPerLine;
    const int* _strip;
    std::array<int, REELS> _reach{};
    std::array<unsigned, REELS> _rejected{};
    std::array<int, REELS> _figureRow{};
    int _pairPay = 0;
    int _win = 0;
    int _bonuses = 0;
    // Every draw fills the cells it values, so they need no clearing first.
    std::array<int, CELLS> _cells;
};

// Returns false only while the record is still untouched, so the caller can take the virtual steps
// instead.
bool NoxburyRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                    Outcome& outcome) const {
    // The game's own record class only; any other takes the steps.
    if (typeid(game) != typeid(NoxburyProperties) || !lineTablesReady()) {
        return false;
    }
    auto& record = static_cast<NoxburyProperties&>(game);
    if (!fitsOwnOutcome(record)) {
        return false;
    }
    // From here the figures have walked, so no later step may fall back to false. OwnSteps comes
    // after it because its constructor copies their new rows.
    prepareOutcome(game);
    OwnSteps steps(*this, record, denomination);
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
