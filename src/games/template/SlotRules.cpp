// The template's draws, valuation and outcome under the win budget.
#include "games/template/SlotRules.h"

#include "games/template/GameProperties.h"
#include "games/template/SlotDraws.h"
#include "games/template/TableEntry.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// Reels never exceed this, so a line's cells fit a buffer on the stack.
constexpr std::size_t MAX_REELS = SlotRules::MAX_FIELD_REELS;
// Symbols excluded from one draw: those around a cell and the result's rows beside them.
constexpr std::size_t MAX_EXCLUDED = 8;
// The bound for a whole field copied onto the stack, as spinWinOf does.
constexpr std::size_t MAX_CELLS = MAX_REELS * SlotRules::ROWS;
// Lines that the one-loop outcome values on the stack; a game with more takes the virtual steps.
constexpr std::size_t MAX_LINES = 64;

// Halves go up, for negative values too: 1.5 gives 2 and -0.5 gives 0.
int roundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

// Whole numbers below n from the shared pool, as Common::randRange(0, n − 1, false) gives them.
using PooledNumbers = Common::PooledRun;

// Whole numbers below n from the platform's source, as Common::randRange(0, n − 1, true) gives them.
using PlainNumbers = Common::PlainRun;

// The number source is chosen once per draw and passed by type, so the draw must compile for both
// and return the same type. The source dies on return, so a result must not refer to it.
template <class Draw> decltype(auto) withNumbers(bool plain, Draw&& draw) {
    if (plain) {
        PlainNumbers numbers;
        return draw(numbers);
    }
    PooledNumbers numbers;
    return draw(numbers);
}

} // namespace

SlotRules::SlotRules(std::string title, Tables tables)
    : _title(std::move(title)), _tables(std::move(tables)) {}

// The scatter's raised weight is written back into _tables, so a second run would add bonusSlotAdd
// again and double the strip. stripCut reads that raised weight.
void SlotRules::buildStrip() const {
    std::vector<int>& weights = _tables.distributionArray;
    const int scatter = _tables.bonusSlotIndex;
    // The fallback of -1 keeps a scatter index past the table from being written to.
    if (scatter >= 0 && tableEntry(weights, scatter, -1, "distributionArray") >= 0) {
        weights[static_cast<std::size_t>(scatter)] += _tables.bonusSlotAdd;
    }
    for (std::size_t symbol = 0; symbol < weights.size(); ++symbol) {
        // Each symbol fills as many neighbouring places as its weight, in rising order. The
        // reference tables give 355 places, the last 19 of them scatters (9 + 10). Since stripCut
        // shortens the strip from its end, the scatter has to be the last symbol for the cut to
        // fall on it.
        _slotsDistribution.insert(_slotsDistribution.end(), static_cast<std::size_t>(weights[symbol]),
                                  static_cast<int>(symbol));
    }
}

// The result is how many places at the strip's end stay out of reach. A paid spin loses the added
// scatters again: 345 of the reference strip's 355 places, 9 of them scatters.
int SlotRules::stripCut(int freeGamesTotal) const {
    if (freeGamesTotal == 0 || _tables.bonusSlotIndex < 0 || _tables.freeGames <= 0) {
        return _tables.bonusSlotAdd;
    }
    if (_tables.freeGamesReachWholeStrip) {
        return 0;
    }
    // The strip must be built before the next line, or the weight read there would lack
    // bonusSlotAdd.
    strip();
    const int raised = _tables.distributionArray[static_cast<std::size_t>(_tables.bonusSlotIndex)];
    const double awards = static_cast<double>(freeGamesTotal) / _tables.freeGames;
    // The scatter grows rarer with every award. At 15 games each, totals of 15, 30 and 45 cut 0, 1
    // and 2 places. The cap of raised - 1 leaves at least one scatter in reach.
    return std::min(roundHalfUp(awards - 1), raised - 1);
}

int SlotRules::drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const {
    if (hasFavouredColumns()) {
        const int favoured = _tables.favouredColumns.fillersFavoured ? _topSlotIndex : -1;
        return withNumbers(plain,
                           [&](auto& numbers) { return favouredSlotWith(numbers, exclude, favoured); });
    }
    // Draws see the first reach places of the strip; the cut ones remain in it but cannot come up.
    const int reach = static_cast<int>(strip().size()) - stripCut(freeGamesTotal);
    return withNumbers(plain,
                       [&](auto& numbers) { return stripSlot(numbers, strip().data(), exclude, reach); });
}

// An empty list lets the scatter land on every reel.
bool SlotRules::canHoldBonus(int reel) const {
    return _tables.bonusReels.empty() || contains(_tables.bonusReels, reel);
}

// On a reel that cannot hold the scatter, the scatter joins the excluded symbols, and the draw
// still goes through drawSlot.
int SlotRules::drawReelSlot(std::span<const int> exclude, int reel, int freeGamesTotal, bool plain) const {
    if (canHoldBonus(reel)) {
        return drawSlot(exclude, freeGamesTotal, plain);
    }
    // A filler's exclusions are a few symbols around its cell: they fit on the stack beside the scatter.
    if (exclude.size() < MAX_EXCLUDED) {
        // The test is strict to leave one place free: 7 exclusions and the scatter fill all 8,
        // while 8 exclusions go to the vector below.
        std::array<int, MAX_EXCLUDED> withBonus{};
        std::copy(exclude.begin(), exclude.end(), withBonus.begin());
        withBonus[exclude.size()] = _tables.bonusSlotIndex;
        return drawSlot(std::span<const int>(withBonus.data(), exclude.size() + 1), freeGamesTotal, plain);
    }
    std::vector<int> withBonus(exclude.begin(), exclude.end());
    withBonus.push_back(_tables.bonusSlotIndex);
    return drawSlot(withBonus, freeGamesTotal, plain);
}

SlotRules::Column SlotRules::drawColumn(int reel, int freeGamesTotal, bool plain) const {
    if (hasFavouredColumns()) {
        return withNumbers(plain, [&](auto& numbers) { return columnWith(numbers, reel, 0); });
    }
    // Each cell through drawSlot, which a game may replace.
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Each cell excludes those drawn before it, so the third avoids two symbols and a column
        // shows no symbol twice.
        drawn[i] = drawReelSlot(std::span<const int>(drawn.data(), i), reel, freeGamesTotal, plain);
    }
    // Later cells depend on earlier ones, so the shuffle keeps the order of drawing from deciding
    // the rows.
    return shuffleColumn(drawn, plain);
}

SlotRules::Column SlotRules::shuffleColumn(Column drawn, bool plain) {
    return withNumbers(plain, [&](auto& numbers) { return shuffleWith(numbers, drawn); });
}

SlotRules::Field SlotRules::drawSlots(int freeGamesTotal, bool plain) const {
    // A reused buffer still holds old symbols. The loop overwrites every cell, so nothing of them
    // is left.
    Field field = takeField();
    field.resize(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = drawColumn(reel, freeGamesTotal, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

// Without a spare buffer the result is an empty field, which the caller has to size.
SlotRules::Field SlotRules::takeField() const {
    if (_spareFields.empty()) {
        return {};
    }
    Field field = std::move(_spareFields.back());
    _spareFields.pop_back();
    return field;
}

void SlotRules::recycle(Field&& field) const {
    // A few buffers cover a spin: the candidate in hand, the record's last field and a losing field's.
    constexpr std::size_t KEPT = 4;
    // A field that was moved from has no storage worth keeping. When the store is full the field
    // is not moved, so it stays with the caller.
    if (field.capacity() != 0 && _spareFields.size() < KEPT) {
        _spareFields.push_back(std::move(field));
    }
}

// Whole fields are drawn until one loses. They come from the strip of a paid spin and the plain
// numbers, whatever the game's state.
SlotRules::Field SlotRules::drawNullSlots() const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = drawSlots(0, true);
        if (isNullField(field)) {
            return field;
        }
        recycle(std::move(field));
    }
    // This call throws, which is why no return follows the loop.
    noLosingField();
}

void SlotRules::noLosingField() const {
    throw std::logic_error(_title + ": no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) +
                           " draws; the tables cannot lose");
}

// A losing field has to lose on all lines, so that it also loses on any smaller number of them. If
// the scatter is wild in free spins, the field is valued as a free spin and must not award free
// games either, which makes it fit both kinds of spin.
bool SlotRules::isNullOf(std::span<const int> cells) const {
    if (_tables.bonusWildInFreeGames) {
        const bool awards = _tables.freeGames > 0 && scatterCountOf(cells) >= 3;
        return spinWinOf(cells, allLines(), true) == 0 && !awards;
    }
    return fieldWinOf(cells, allLines()) == 0;
}

// The same judgement as isNullOf, made through the methods that take a Field. The two must agree,
// or the ways of deciding an outcome would accept different losing fields.
bool SlotRules::isNullField(const Field& field) const {
    if (_tables.bonusWildInFreeGames) {
        return spinWin(field, allLines(), true) == 0 && freeGamesAward(field) == 0;
    }
    return fieldWin(field, allLines()) == 0;
}

void SlotRules::buildFlatPays() const {
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    // Entries that a short row does not give stay at -1, which keeps them apart from a real pay of
    // 0. A row longer than the number of reels is cut.
    _flatPays.assign(_tables.payTable.size() * reelCount, -1);
    for (std::size_t row = 0; row < _tables.payTable.size(); ++row) {
        const std::vector<int>& pays = _tables.payTable[row];
        std::copy_n(pays.begin(), std::min(pays.size(), reelCount), _flatPays.begin() + row * reelCount);
    }
    // A negative _flatSymbols means the table is not built yet, so it is set last.
    _flatSymbols = static_cast<int>(_tables.payTable.size());
}

// Lengths count from 1 and columns from 0. A symbol or length outside the table pays 0.
int SlotRules::checkedPay(int symbol, int length) const {
    const std::vector<int>* pays = tableRow(_tables.payTable, symbol, "payTable");
    return pays ? tableEntry(*pays, static_cast<long>(length) - 1, 0, "payTable row") : 0;
}

SlotRules::LineWin SlotRules::lineWin(std::span<const int> line) const {
    return walkLine(line);
}

SlotRules::LineWin SlotRules::walkLine(std::span<const int> line) const {
    LineWin best;
    if (line.empty()) {
        return best;
    }
    // The flat table is built at the first valuation, so pays changed after that would not be
    // seen.
    if (_flatSymbols < 0) {
        buildFlatPays();
    }
    int symbol = line[0];
    int multi = 1;
    walkOn(line, 1, symbol, multi, best);
    return best;
}

// symbol and multi go in and come out, so a walk can stop after a few cells and be taken up later
// with its state. The result is false when a cell breaks the run and true when the line's end is
// reached with the run whole.
bool SlotRules::walkOn(std::span<const int> line, std::size_t from, int& symbol, int& multi,
                       LineWin& best) const {
    // One walk along the line: the run so far decides its symbol and multiplier, and every length of it
    // is a candidate pay, the longest winning ties.
    const int wild = _tables.wildSlotIndex;
    for (std::size_t length = from; length <= line.size(); ++length) {
        if (length > 1) {
            const int cell = line[length - 1];
            // Leading wilds take the first other symbol as theirs. With wild 11 and multiplier 2,
            // the cells 11, 3, 3 become a run of three 3s, and the pay of 5 counts as 10.
            if (symbol == wild && cell != wild) {
                symbol = cell;
                multi = _tables.wildMultiplier;
            } else if (cell != wild && cell != symbol) {
                return false;
            } else if (cell == wild && symbol != wild) {
                multi = _tables.wildMultiplier;
            }
        }
        // The scatter earns nothing along a line. The walk goes on regardless, because the caller
        // needs to know whether the run is still whole.
        if (symbol == _tables.bonusSlotIndex) {
            continue;
        }
        const int pay = payOf(symbol, static_cast<int>(length)) * multi;
        // With the reference tables 11, 11, 3 pays 10 as two wilds and 5 * 2 = 10 as three 3s. The
        // tie goes to the longer run, so three cells are marked.
        if (pay >= best.pay) {
            best = {pay, symbol, static_cast<int>(length)};
        }
    }
    return true;
}

// The value of every possible start of a line is worked out beforehand, so most of the walking
// turns into a table lookup. The prefix is read as a number whose digits are the symbols.
void SlotRules::buildLinePrefixes() const {
    if (_flatSymbols < 0) {
        buildFlatPays();
    }
    const std::vector<int>& symbols = strip();
    // The wild counts even when the strip lacks it, because spinWinOf puts it in place of the
    // scatter.
    int base = std::max(_tables.wildSlotIndex, 0);
    for (const int symbol : symbols) {
        base = std::max(base, symbol);
    }
    ++base;
    // Three cells while the table stays small enough for the cache, else two, else one.
    constexpr int MAX_PREFIXES = 4096;
    int length = 1;
    int count = base;
    // The 13 reference symbols give 13, 169 and 2197 prefixes, all within the limit, so three
    // cells are used.
    while (length < 3 && length < _tables.reels && count * base <= MAX_PREFIXES) {
        ++length;
        count *= base;
    }
    _lines.base = base;
    _lines.length = length;
    _lines.codes.assign(static_cast<std::size_t>(count), 0);
    _lines.goingOn.clear();
    std::array<int, MAX_REELS> prefix{};
    for (int index = 0; index < count; ++index) {
        // The digits are taken from the last cell backwards. In base 13 the index 1901 is 11 * 169
        // + 3 * 13 + 3, the prefix 11, 3, 3.
        int rest = index;
        for (int i = length - 1; i >= 0; --i) {
            prefix[static_cast<std::size_t>(i)] = rest % base;
            rest /= base;
        }
        LineWin best;
        int symbol = prefix[0];
        int multi = 1;
        const bool goesOn = walkOn(std::span<const int>(prefix.data(), static_cast<std::size_t>(length)), 1,
                                   symbol, multi, best);
        int& code = _lines.codes[static_cast<std::size_t>(index)];
        // A prefix that already covers the whole line needs no continuing, even when its run is
        // unbroken.
        if (goesOn && length < _tables.reels) {
            // Codes of 0 and up are finished pays. Negative ones point into goingOn: -1 is entry
            // 0, -2 is entry 1. The shift by one keeps entry 0 apart from a pay of 0.
            code = -1 - static_cast<int>(_lines.goingOn.size());
            // The walk's state is kept in 16 bits, so symbols and the wild multiplier have to fit
            // that range.
            _lines.goingOn.push_back(
                {best.pay, static_cast<std::int16_t>(symbol), static_cast<std::int16_t>(multi)});
        } else {
            code = best.pay;
        }
    }
    _lines.scatterPays.clear();
    const int scatter = _tables.bonusSlotIndex;
    if (scatter >= 0 && static_cast<std::size_t>(scatter) < _tables.payTable.size()) {
        // There is one entry per number of scatters, 0 included, for a single line; entry 0 stays
        // at 0.
        _lines.scatterPays.assign(static_cast<std::size_t>(cells()) + 1, 0);
        for (int scatters = 1; scatters <= cells(); ++scatters) {
            _lines.scatterPays[static_cast<std::size_t>(scatters)] = scatterPay(scatters, 1);
        }
    }
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    _lines.cells.clear();
    // Line cells are laid end to end, so line l starts at l * reels, the step readPrefixCodes and
    // linesPayOf use.
    for (const std::vector<int>& rows : _tables.payLines) {
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            _lines.cells.push_back(static_cast<int>(reel) * ROWS + rows[reel]);
        }
    }
}

namespace {

// A line's prefix index from its first Length cells, one table read per line and no branch.
template <std::size_t Length>
void readPrefixCodes(const int* cells, const int* lineCells, std::size_t reels, std::size_t lines, int base,
                     const int* codes, int* out) {
    // The index is put together in the digit order that buildLinePrefixes takes apart. Symbols
    // must lie between 0 and base - 1, or the read would fall outside the table.
    for (std::size_t l = 0; l < lines; ++l) {
        const int* at = lineCells + l * reels;
        int index = cells[at[0]];
        for (std::size_t i = 1; i < Length; ++i) {
            index = index * base + cells[at[i]];
        }
        out[l] = codes[index];
    }
}

} // namespace

// The line prefixes must be built before this is called. Lines decided within their prefix are
// summed first, and the second pass walks just those whose run goes on.
int SlotRules::linesPayOf(const int* cells, int lines) const {
    const auto played = std::min(static_cast<std::size_t>(std::clamp(lines, 0, allLines())), MAX_LINES);
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    const auto length = static_cast<std::size_t>(_lines.length);
    // The codes are left unset on purpose to spare the fill: exactly the first played ones are
    // written and then read.
    std::array<int, MAX_LINES> codes;
    switch (length) {
    case 3:
        readPrefixCodes<3>(cells, _lines.cells.data(), reelCount, played, _lines.base, _lines.codes.data(),
                           codes.data());
        break;
    case 2:
        readPrefixCodes<2>(cells, _lines.cells.data(), reelCount, played, _lines.base, _lines.codes.data(),
                           codes.data());
        break;
    default:
        readPrefixCodes<1>(cells, _lines.cells.data(), reelCount, played, _lines.base, _lines.codes.data(),
                           codes.data());
        break;
    }
    int total = 0;
    bool goesOn = false;
    for (std::size_t l = 0; l < played; ++l) {
        // A negative code is a reference and no pay, so it adds 0 here.
        total += std::max(codes[l], 0);
        goesOn |= codes[l] < 0;
    }
    if (!goesOn) {
        return total;
    }
    // A run that reaches past the prefix: the walk goes on from there.
    for (std::size_t l = 0; l < played; ++l) {
        if (codes[l] >= 0) {
            continue;
        }
        const LinePrefix& prefix = _lines.goingOn[static_cast<std::size_t>(-1 - codes[l])];
        const int* at = &_lines.cells[l * reelCount];
        std::array<int, MAX_REELS> line{};
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            line[reel] = cells[at[reel]];
        }
        // The symbol and length are fillers, as the pay alone is used. Starting from the prefix's
        // best keeps a shorter run that pays more than the longer one.
        LineWin best{prefix.pay, -1, 0};
        int symbol = prefix.symbol;
        int multi = prefix.multi;
        // The prefix has covered lengths 1 to length, so the walk resumes one further. After 11,
        // 3, 3 with its 10, a fourth 3 gives 25 * 2 = 50 in the reference tables.
        walkOn(std::span<const int>(line.data(), reelCount), length + 1, symbol, multi, best);
        total += best.pay;
    }
    return total;
}

SlotRules::LineWin SlotRules::spinLineWin(std::span<const int> line, bool freeSpin) const {
    if (!freeSpin || !_tables.bonusWildInFreeGames) {
        return lineWin(line);
    }
    std::array<int, MAX_REELS> asWild{};
    const std::size_t count = std::min(line.size(), MAX_REELS);
    for (std::size_t i = 0; i < count; ++i) {
        asWild[i] = line[i] == _tables.bonusSlotIndex ? _tables.wildSlotIndex : line[i];
    }
    return lineWin(std::span<const int>(asWild.data(), count));
}

int SlotRules::spinWinOf(std::span<const int> cells, int lines, bool freeSpin) const {
    if (!freeSpin || !_tables.bonusWildInFreeGames) {
        return fieldWinOf(cells, lines);
    }
    std::array<int, MAX_CELLS> asWild{};
    const std::size_t count = std::min(cells.size(), MAX_CELLS);
    for (std::size_t i = 0; i < count; ++i) {
        asWild[i] = cells[i] == _tables.bonusSlotIndex ? _tables.wildSlotIndex : cells[i];
    }
    // Scatters are counted in the cells as drawn, because the copy has had them replaced.
    return scatterPay(scatterCountOf(cells), lines) +
           fieldWinOf(std::span<const int>(asWild.data(), count), lines);
}

int SlotRules::spinWin(const Field& field, int lines, bool freeSpin) const {
    if (!freeSpin || !_tables.bonusWildInFreeGames) {
        return fieldWin(field, lines);
    }
    // The scatter keeps its own pay; on the lines it stands as the wild.
    _asWild.assign(field.begin(), field.end());
    std::replace(_asWild.begin(), _asWild.end(), _tables.bonusSlotIndex, _tables.wildSlotIndex);
    // fieldWin adds a scatter pay of its own, but none is left in _asWild, so the scatter is not
    // paid twice.
    return scatterWin(field, lines) + fieldWin(_asWild, lines);
}

int SlotRules::scatterCount(const Field& field) const {
    return scatterCountOf(field);
}

int SlotRules::scatterCountOf(std::span<const int> cells) const {
    // A negative index means the game has no scatter, and no cell is compared with it.
    if (_tables.bonusSlotIndex < 0) {
        return 0;
    }
    int count = 0;
    for (const int symbol : cells) {
        count += symbol == _tables.bonusSlotIndex ? 1 : 0;
    }
    return count;
}

int SlotRules::scatterWin(const Field& field, int lines) const {
    return scatterPay(scatterCount(field), lines);
}

int SlotRules::scatterPay(int count, int lines) const {
    // A count of 0 would read the entry before the row's first.
    if (count == 0) {
        return 0;
    }
    const std::vector<int>* row = tableRow(_tables.payTable, _tables.bonusSlotIndex, "payTable");
    if (row == nullptr || row->empty()) {
        return 0;
    }
    // More scatters than the row has entries pay the last entry. With the reference tables on 9
    // lines, 3 scatters pay 5 * 9 = 45, and 7 pay the same as 5.
    return (*row)[static_cast<std::size_t>(std::min<int>(count, static_cast<int>(row->size())) - 1)] * lines;
}

// The last valuation is reused while _valued is active, so applying a field that was just valued
// as a candidate need not walk its lines again. Both field and line count must match.
int SlotRules::fieldWin(const Field& field, int lines) const {
    if (_valued.active && _valued.valid && _valued.lines == lines && _valued.field == field) {
        return _valued.win;
    }
    const int onLines = linesWin(field, lines);
    // The field bonus adds the line pays a second time and leaves the scatter's pay single.
    const int win = scatterWin(field, lines) + onLines + (isFieldBonusOf(field) ? onLines : 0);
    if (_valued.active) {
        _valued.field.assign(field.begin(), field.end());
        _valued.lines = lines;
        _valued.win = win;
        _valued.valid = true;
    }
    return win;
}

// This is the added part alone, which getWinActions shows as an action of its own. fieldWin
// already includes it.
int SlotRules::fieldBonusWin(const Field& field, int lines) const {
    return isFieldBonusOf(field) ? linesWin(field, lines) : 0;
}

// Every cell must hold the same symbol, and that symbol must be on the list. An empty field or
// list gives no bonus.
bool SlotRules::isFieldBonusOf(std::span<const int> cells) const {
    if (_tables.fieldBonusSlots.empty() || cells.empty() || !contains(_tables.fieldBonusSlots, cells[0])) {
        return false;
    }
    for (const int symbol : cells) {
        if (symbol != cells[0]) {
            return false;
        }
    }
    return true;
}

int SlotRules::linesWin(const Field& field, int lines) const {
    return linesWinWith(field.data(), lines, [this](std::span<const int> line) { return lineWin(line); });
}

// The caller supplies how one line is valued, and this gathers the line's cells for it. The number
// of reels must not exceed MAX_REELS, the size of the buffer.
template <class LineValue> int SlotRules::linesWinWith(const int* cells, int lines, LineValue&& value) const {
    int total = 0;
    // A line count below 0 counts as 0, and one above the table's is cut to it.
    const auto played = static_cast<std::size_t>(std::clamp(lines, 0, allLines()));
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    std::array<int, MAX_REELS> cellsOfLine{};
    for (std::size_t l = 0; l < played; ++l) {
        const int* rows = _tables.payLines[l].data();
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            cellsOfLine[reel] = cells[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        total += value(std::span<const int>(cellsOfLine.data(), reelCount)).pay;
    }
    return total;
}

// The two percentage cases are equal on paper but round at different steps, so their doubles can
// differ in the last digits. Merging them could tip a comparison that sits right at the limit.
double SlotRules::budgetShare(double stakeUnits, double percentage) const {
    switch (_tables.budgetShare) {
    case BudgetShare::PERCENTAGE_FIRST:
        return stakeUnits * (percentage / 100);
    case BudgetShare::PRODUCT_FIRST:
        return stakeUnits * percentage / 100;
    case BudgetShare::FIXED:
        return stakeUnits * _tables.fixedBudgetShare;
    }
    return 0;
}

// A higher percentage lowers the threshold. With a divisor of 131, 95 gives about 0.275 and 131
// gives 0.
double SlotRules::forcedLossThreshold(double percentage) const {
    return 1 - percentage / _tables.nullSlotsDivisor;
}

std::int64_t SlotRules::candidateValue(const GameProperties& game, const Field& candidate,
                                       int denomination) const {
    const bool freeSpin = game.freeGames != 0;
    // The multiplier is held in 64 bits so that the product below is worked out in 64 bits as
    // well.
    const std::int64_t multi = freeSpin ? freeSpinMulti(game) : 1;
    return valueInSeries(game, multi * game.betPerLine * spinWin(candidate, game.lines, freeSpin),
                         denomination);
}

std::int64_t SlotRules::valueInSeries(const GameProperties& game, std::int64_t spinCredits,
                                      int denomination) {
    // A series gathers its wins in paid(), so a candidate is judged together with them. In a paid
    // spin the old amount is left out, since applyWin will replace it. With 100 gathered, a spin
    // of 300 and denomination 5 the value is 2000.
    const std::int64_t already = game.freeGames != 0 ? game.paid() : 0;
    return (already + spinCredits) * denomination;
}

int SlotRules::freeSpinMulti(const GameProperties&) const {
    return _tables.bonusMulti;
}

void SlotRules::applyWin(GameProperties& game, const Field& result) const {
    // The kind of spin is read from freeGames, so this has to run before awardFreeGames. The other
    // way round, the spin that opens a series would be multiplied and added to the old win.
    const bool freeSpin = game.freeGames != 0;
    const int win = spinWin(result, game.lines, freeSpin) * game.betPerLine;
    if (freeSpin) {
        game.setPaid(game.paid() + freeSpinMulti(game) * win);
    } else {
        game.setPaid(win);
    }
}

// Three scatters or more give the same award; five bring no more games than three.
int SlotRules::freeGamesAward(const Field& result) const {
    return _tables.freeGames > 0 && scatterCount(result) >= 3 ? _tables.freeGames : 0;
}

void SlotRules::awardFreeGames(GameProperties& game, const Field& result) const {
    // The award is added to the total, so 15 more games in a series of 15 make 30, which stripCut
    // then counts as two awards.
    game.freeGames += freeGamesAward(result);
}

SlotRules::Field SlotRules::drawCandidate(const GameProperties& game, bool plain) const {
    return drawSlots(game.freeGames, plain);
}

// Both ways of deciding call this before the first draw; by default there is nothing to prepare.
void SlotRules::prepareOutcome(GameProperties&) const {}

SlotRules::Field SlotRules::drawLosingField(GameProperties&) const {
    return drawNullSlots();
}

// The outcome's steps through the virtual functions, on fields that reuse their buffers.
class SlotRules::HookSteps {
public:
    HookSteps(const SlotRules& rules, GameProperties& game, int denomination)
        : _rules(rules), _game(game), _denomination(denomination) {}

    std::int64_t candidateValue() {
        // The rejected candidate goes back first, so the draw that follows can use its buffer.
        _rules.recycle(std::move(_result));
        _result = _rules.drawCandidate(_game, _rules._tables.plainDraws);
        return _rules.candidateValue(_game, _result, _denomination);
    }
    void drawLosing() {
        _rules.recycle(std::move(_result));
        _result = _rules.drawLosingField(_game);
    }
    void commit() {
        // The game's old field goes to the spare buffers as the new one takes its place. The win
        // is applied before the award, which changes the state that applyWin reads.
        _rules.recycle(std::exchange(_game.slots, std::move(_result)));
        _rules.applyWin(_game, _game.slots);
        _rules.awardFreeGames(_game, _game.slots);
    }

private:
    const SlotRules& _rules;
    GameProperties& _game;
    int _denomination;
    Field _result;
};

bool SlotRules::drawsInOneLoop() const {
    // _oneLoop is negative until the first call decides it, then 0 or 1 for good. The limits match
    // the stack buffers of the line valuation.
    if (_oneLoop < 0) {
        _oneLoop = _keepsTemplateSteps && _tables.reels >= 1 &&
                   static_cast<std::size_t>(_tables.reels) <= MAX_REELS &&
                   _tables.payLines.size() <= MAX_LINES;
        if (_oneLoop == 1) {
            buildLinePrefixes();
        }
    }
    return _oneLoop == 1;
}

SlotRules::Outcome SlotRules::decideOutcome(GameProperties& game, double percentage, double maxWin,
                                            int denomination) const {
    if (drawsInOneLoop()) {
        // This comes first because it may change the game, whose freeGames and lines are read just
        // below.
        prepareOutcome(game);
        // Pays are never negative, so a field that pays nothing on every line pays nothing on fewer; only a
        // scatter that is wild in free spins alone values it otherwise in a paid spin.
        const bool freeSpin = game.freeGames != 0;
        // One reach follows the game's free-game total, the other a total of 0, as drawNullSlots
        // draws. In a first series with the reference tables they are 355 and 345.
        FieldSteps steps(
            *this, game, denomination, static_cast<int>(strip().size()) - stripCut(game.freeGames),
            static_cast<int>(strip().size()) - stripCut(0),
            _tables.bonusWildInFreeGames || game.lines < 1 || allLines() < 1,
            [this](auto& numbers, int* cells, int reach) { fieldWith(numbers, cells, reach); },
            [this, freeSpin](std::span<const int> cells, int lines) {
                return spinWinOf(cells, lines, freeSpin);
            },
            [this](std::span<const int> cells) { return isNullOf(cells); });
        return decideWith(steps, game, percentage, maxWin);
    }
    Outcome outcome;
    // True means the outcome is already complete, and the stepwise way is skipped.
    if (decideOwnOutcome(game, percentage, maxWin, denomination, outcome)) {
        return outcome;
    }
    return decideOutcomeStepwise(game, percentage, maxWin, denomination);
}

bool SlotRules::decideOwnOutcome(GameProperties&, double, double, int, Outcome&) const {
    return false;
}

// Safe to repeat: codes is filled by the first build and never empty after it.
void SlotRules::ensureLinePrefixes() const {
    if (_lines.codes.empty()) {
        buildLinePrefixes();
    }
}

SlotRules::Outcome SlotRules::decideOutcomeStepwise(GameProperties& game, double percentage, double maxWin,
                                                    int denomination) const {
    // Valuations are remembered only while this outcome is decided: the tables cannot change meanwhile.
    struct Valuing {
        ValuedField& valued;
        explicit Valuing(ValuedField& v) : valued(v) { valued.active = true; }
        // The flags fall on every way out, also when no losing field is found and an exception is
        // thrown, so no stored value outlasts the outcome.
        ~Valuing() { valued.active = valued.valid = false; }
        Valuing(const Valuing&) = delete;
        Valuing& operator=(const Valuing&) = delete;
    } valuing(_valued);
    prepareOutcome(game);
    HookSteps steps(*this, game, denomination);
    return decideWith(steps, game, percentage, maxWin);
}

SlotRules::Tables SlotRules::referenceTables() {
    Tables t;
    t.reels = 5;
    // Indexed by symbol and 345 in total, the scatter's 9 at the end included; buildStrip raises
    // that last weight to 19.
    t.distributionArray = {40, 40, 40, 40, 30, 30, 25, 25, 22, 16, 16, 12, 9};
    t.bonusSlotAdd = 10;
    t.bonusSlotIndex = 12;
    t.wildSlotIndex = 11;
    t.freeGames = 15;
    t.bonusMulti = 3;
    t.nullSlotsDivisor = 131;
    // Rows are symbols and columns are lengths less one, so symbol 11 pays 250 for three. The last
    // row is the scatter's, whose columns count scatters anywhere on the field and pay for each
    // line played.
    t.payTable = {
        {0, 2, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},
        {0, 0, 10, 50, 125},  {0, 0, 10, 50, 125},  {0, 0, 15, 75, 250},  {0, 0, 15, 75, 250},
        {0, 0, 20, 100, 400}, {0, 2, 25, 125, 750}, {0, 2, 25, 125, 750}, {0, 10, 250, 2500, 9000},
        {0, 2, 5, 20, 500},
    };
    // Each line gives one row per reel, from 0 to 2, and the first n lines are the ones in play
    // when n are bet.
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.wildMultiplier = 2;
    t.budgetShare = BudgetShare::PERCENTAGE_FIRST;
    return t;
}
