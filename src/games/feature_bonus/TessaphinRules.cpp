// Tessaphin's tables, its line rule, the expanding symbol's pay and the series' award.
#include "games/feature_bonus/TessaphinRules.h"

#include "games/feature_bonus/TessaphinProperties.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Values Tessaphin's fields and writes the results to the game's record. getWin, in bets per line,
// serves the losing draws, the candidate values and the paid amount alike. decideOwnOutcome takes
// a faster route through flatWin, which reaches the same sum from lookup tables built once from
// lineWin, scatterPay and the pay table. A change to the sum in getWin therefore has to be made in
// flatWin too. Within a spin applyWin has to come before awardFreeGames, which changes record
// fields that applyWin reads.
SlotRules::Tables tessaphinTables() {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = {40, 40, 40, 36, 36, 14, 14, 12, 8, 7};
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = TessaphinRules::BOOK;
    t.wildSlotIndex = TessaphinRules::BOOK;
    t.freeGames = 10;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 124;
    t.payTable = {{0, 0, 5, 25, 100},       {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 40, 150},
                  {0, 0, 5, 40, 150},       {0, 5, 30, 100, 750}, {0, 5, 30, 100, 750}, {0, 5, 40, 400, 2000},
                  {0, 10, 100, 1000, 5000}, {0, 0, 2, 20, 200}};
    t.payLines = SlotRules::referenceTables().payLines;
    t.wildMultiplier = 1;
    // One strip for paid and free spins: nothing is cut by the series.
    t.freeGamesReachWholeStrip = true;
    return t;
}

// The cast is unchecked, so the record passed to these rules has to be a TessaphinProperties.
int bonusOf(const GameProperties& game) {
    return static_cast<const TessaphinProperties&>(game).bonusSymbol;
}

} // namespace

const TessaphinRules& TessaphinRules::instance() {
    static const TessaphinRules rules;
    return rules;
}

TessaphinRules::TessaphinRules() : SlotRules("Tessaphin", tessaphinTables(), StepsOf<TessaphinRules>{}) {}

// Tries prefixes of growing length and keeps the best pay, a tie going to the longer one. Leading
// books count as books until another symbol turns up and becomes the symbol of the line: 9 9 0 1 1
// pays 10 for two books, since three of symbol 0 pay only 5, while 9 9 3 3 1 pays 40 for four of
// symbol 3. The line needs at least one cell.
SlotRules::LineWin TessaphinRules::lineWin(std::span<const int> line) const {
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    LineWin best;
    int symbol = line[0];
    for (std::size_t length = 1; length <= line.size(); ++length) {
        const int cell = line[length - 1];
        if (length > 1) {
            if (symbol == BOOK && cell != BOOK) {
                symbol = cell;
            } else if (cell != BOOK && cell != symbol) {
                break; // every longer prefix holds the same break
            }
        }
        const int row = symbol == BOOK ? BOOKS_ROW : symbol;
        const int pay = payTable[static_cast<std::size_t>(row)][length - 1];
        if (pay >= best.pay) {
            best = {pay, symbol, static_cast<int>(length)};
        }
    }
    return best;
}

int TessaphinRules::cellsOf(const Field& field, int symbol) {
    int count = 0;
    for (const int cell : field) {
        count += cell == symbol ? 1 : 0;
    }
    return count;
}

// Where the cells stand does not matter, only how many reels hold the symbol: symbol 5 on three
// reels pays 30 a line, so 270 on nine lines.
int TessaphinRules::expandingWin(const Field& field, int lines, int bonus) const {
    if (bonus < 0) {
        return 0;
    }
    const int reelsHolding = cellsOf(field, bonus);
    // A count of zero has to leave here, because the lookup below uses the count minus one.
    if (reelsHolding == 0) {
        return 0;
    }
    return tables().payTable[static_cast<std::size_t>(bonus)][static_cast<std::size_t>(reelsHolding - 1)] *
           lines;
}

int TessaphinRules::getWin(const Field& field, int lines, int bonus) const {
    return fieldWin(field, lines) + expandingWin(field, lines, bonus);
}

// Draws until a field pays nothing. It is valued on all lines, so it also loses when fewer are
// played.
SlotRules::Field TessaphinRules::getRandomNullSlots(int bonus) const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = drawSlots(0, true);
        if (getWin(field, allLines(), bonus) == 0) {
            return field;
        }
    }
    noLosingField();
}

void TessaphinRules::noLosingField() const {
    throw std::logic_error("Tessaphin: no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) +
                           " draws");
}

// Symbol 7 at bet 2 gives 5 - 4000, 4 - 800, 3 - 80 and 2 - 10; a count of one pays 0 and is left
// out. The -1 of no running series gives an empty text.
std::string TessaphinRules::getBonusSymbolPaymentsText(int symbol, int bet) const {
    std::string text;
    if (symbol < 0 || symbol > LAST_BONUS_SYMBOL) {
        return text;
    }
    const std::vector<int>& pays = tables().payTable[static_cast<std::size_t>(symbol)];
    for (int count = static_cast<int>(pays.size()); count >= 1; --count) {
        const int pay = pays[static_cast<std::size_t>(count - 1)];
        if (pay > 0) {
            text += std::to_string(count) + " - " + std::to_string(pay * bet) + "\n";
        }
    }
    return text;
}

SlotRules::Field TessaphinRules::drawLosingField(GameProperties& game) const {
    return getRandomNullSlots(bonusOf(game));
}

std::int64_t TessaphinRules::candidateValue(const GameProperties& game, const Field& candidate,
                                            int denomination) const {
    // The bet is widened before the multiplication, so the product is formed in 64 bits.
    return valueInSeries(
        game, static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, bonusOf(game)),
        denomination);
}

// Outside free games the win replaces the paid amount; during them it is added. Run after
// awardFreeGames, the spin that opens a series would add to the old amount and already count the
// expanding symbol.
void TessaphinRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = game.betPerLine * getWin(result, game.lines, bonusOf(game));
    game.setPaid(game.freeGames != 0 ? game.paid() + win : win);
}

void TessaphinRules::awardFreeGames(GameProperties& game, const Field& result) const {
    const int award = freeGamesAward(result);
    if (award == 0) {
        return;
    }
    // Drawn after the win is fixed, so the spin that opens the series pays without it; a retrigger keeps it.
    if (game.freeGames == 0) {
        static_cast<TessaphinProperties&>(game).bonusSymbol = Common::randRange(0, LAST_BONUS_SYMBOL, true);
    }
    // Raised last, since the test above tells a first award from a retrigger by freeGames still
    // being zero.
    game.freeGames += award;
}

namespace {

constexpr int REELS = 5;
constexpr int CELLS = REELS * SlotRules::ROWS;
// The prefix table of three cells stays within the cache up to this base.
constexpr int MAX_BASE = 16;

} // namespace

// The verdict is kept in _flatState either way, so a shape that does not fit is not examined
// again. The results rely on tables() staying unchanged afterwards.
bool TessaphinRules::flatTablesReady() const {
    if (_flatState < 0) {
        const Tables& t = tables();
        // One more than the highest symbol, so that cells can serve as digits in this base. The
        // book forces at least 10 and the ten pay rows allow no more, so this game's tables are
        // built with base 10.
        int base = BOOK + 1;
        for (const int symbol : strip()) {
            base = std::max(base, symbol + 1);
        }
        bool fits = t.reels == REELS && t.bonusSlotIndex == BOOK && t.fieldBonusSlots.empty() &&
                    base <= MAX_BASE && static_cast<int>(t.payTable.size()) >= base && allLines() >= 1;
        for (const std::vector<int>& pays : t.payTable) {
            fits = fits && pays.size() >= static_cast<std::size_t>(REELS);
        }
        for (const std::vector<int>& rows : t.payLines) {
            fits = fits && rows.size() >= static_cast<std::size_t>(REELS);
            // Testing fits first keeps the loop from reading a row that is too short.
            for (int reel = 0; fits && reel < REELS; ++reel) {
                fits =
                    rows[static_cast<std::size_t>(reel)] >= 0 && rows[static_cast<std::size_t>(reel)] < ROWS;
            }
        }
        _flatState = fits ? 1 : 0;
        if (fits) {
            _flat.base = base;
            buildFlatTables();
        }
    }
    return _flatState == 1;
}

void TessaphinRules::buildFlatTables() const {
    const int base = _flat.base;
    const int restCount = base * base;
    _flat.prefixes.assign(static_cast<std::size_t>(base * base * base), {});
    _flat.restPays.assign(static_cast<std::size_t>(restCount), 0);
    // Every line valued once by the line rule itself, so the tables cannot differ from it.
    std::vector<int> rest(static_cast<std::size_t>(restCount));
    std::array<int, REELS> line{};
    for (int prefix = 0; prefix < base * base * base; ++prefix) {
        line[0] = prefix / (base * base);
        line[1] = prefix / base % base;
        line[2] = prefix % base;
        for (int tail = 0; tail < restCount; ++tail) {
            line[3] = tail / base;
            line[4] = tail % base;
            rest[static_cast<std::size_t>(tail)] = lineWin(line).pay;
        }
        LinePrefix& entry = _flat.prefixes[static_cast<std::size_t>(prefix)];
        // Cells 5 5 1 pay 5 whatever follows, so the pay goes into the entry and rest points at
        // the zeros of row 0.
        if (std::all_of(rest.begin(), rest.end(), [&](int pay) { return pay == rest[0]; })) {
            entry = {rest[0], 0};
            continue;
        }
        // Prefixes that react alike to the last two cells share a row, as 3 3 3 and 9 3 3 do. The
        // search starts at 1 because row 0 is reserved.
        std::size_t row = 1;
        const std::size_t rows = _flat.restPays.size() / static_cast<std::size_t>(restCount);
        while (row < rows &&
               !std::equal(rest.begin(), rest.end(),
                           _flat.restPays.begin() + static_cast<std::ptrdiff_t>(row) * restCount)) {
            ++row;
        }
        if (row == rows) {
            _flat.restPays.insert(_flat.restPays.end(), rest.begin(), rest.end());
        }
        // The shared row holds the line's whole pay, so the entry's own pay has to be 0, or
        // flatWin would add it on top.
        entry = {0, static_cast<int>(row) * restCount};
    }
    _flat.lineCells.clear();
    for (const std::vector<int>& rows : tables().payLines) {
        for (int reel = 0; reel < REELS; ++reel) {
            _flat.lineCells.push_back(reel * ROWS + rows[static_cast<std::size_t>(reel)]);
        }
    }
    _flat.scatterPays.assign(CELLS + 1, 0);
    for (int books = 1; books <= CELLS; ++books) {
        // Taken for one line, since flatWin multiplies by the lines played. Entry 0 stays zero for
        // a field without books.
        _flat.scatterPays[static_cast<std::size_t>(books)] = scatterPay(books, 1);
    }
    // One row per symbol of the pay table and a last one of zeros for no expanding symbol. A reel never
    // shows a symbol twice, so a count above the reels is never read.
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    _flat.expandingPays.assign((payTable.size() + 1) * (CELLS + 1), 0);
    for (std::size_t symbol = 0; symbol < payTable.size(); ++symbol) {
        for (int held = 1; held <= REELS; ++held) {
            _flat.expandingPays[symbol * (CELLS + 1) + static_cast<std::size_t>(held)] =
                payTable[symbol][static_cast<std::size_t>(held - 1)];
        }
    }
}

// Cells have to lie between 0 and base - 1 and bonus below the number of pay rows, as both index
// the tables directly; decideOwnOutcome checks the bonus before it gets here.
int TessaphinRules::flatWin(const int* cells, int lines, int bonus) const {
    int books = 0;
    int held = 0;
    for (int i = 0; i < CELLS; ++i) {
        books += cells[i] == BOOK ? 1 : 0;
        held += cells[i] == bonus ? 1 : 0;
    }
    const std::size_t expandingRow =
        bonus < 0 ? _flat.expandingPays.size() / (CELLS + 1) - 1 : static_cast<std::size_t>(bonus);
    int win = _flat.scatterPays[static_cast<std::size_t>(books)] * lines +
              _flat.expandingPays[expandingRow * (CELLS + 1) + static_cast<std::size_t>(held)] * lines;
    const int base = _flat.base;
    const int* lineCells = _flat.lineCells.data();
    const LinePrefix* prefixes = _flat.prefixes.data();
    const int* restPays = _flat.restPays.data();
    const int played = std::min(lines, allLines());
    for (int l = 0; l < played; ++l) {
        const int* at = lineCells + l * REELS;
        const LinePrefix& prefix = prefixes[(cells[at[0]] * base + cells[at[1]]) * base + cells[at[2]]];
        // At most one of the two terms is nonzero. For 9 9 3 3 1 the prefix pays 0 and entry 31 of
        // its row holds 40.
        win += prefix.pay + restPays[prefix.rest + cells[at[3]] * base + cells[at[4]]];
    }
    return win;
}

bool TessaphinRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin,
                                      int denomination, Outcome& outcome) const {
    const int bonus = bonusOf(game);
    // A record whose lines or expanding symbol the tables do not cover takes the virtual steps.
    if (!flatTablesReady() || game.lines < 0 || bonus >= static_cast<int>(tables().payTable.size())) {
        return false;
    }
    // Fields drawn by the template's draws and valued from the flat tables, the expanding symbol read once.
    // Pays are never negative, so a field that pays nothing on every line pays nothing on fewer, and a
    // scatter or expanding pay that is zero on them is a zero entry: a losing field is not valued again.
    FieldSteps steps(
        *this, game, denomination, static_cast<int>(strip().size()) - stripCut(game.freeGames),
        static_cast<int>(strip().size()) - stripCut(0), false,
        [this](auto& numbers, int* cells, int reach) { fieldWith(numbers, cells, reach); },
        [this, bonus](std::span<const int> cells, int lines) { return flatWin(cells.data(), lines, bonus); },
        [this, bonus](std::span<const int> cells) { return flatWin(cells.data(), allLines(), bonus) == 0; });
    // outcome is written only on this path; the false return above leaves it untouched.
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
