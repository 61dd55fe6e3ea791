// The template's draws, valuation and outcome under the win budget.
#include "games/template/SlotRules.h"

#include "games/template/GameProperties.h"
#include "games/template/TableEntry.h"
#include "shell/Common.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Reels never exceed this, so a line's cells fit a buffer on the stack.
constexpr std::size_t MAX_REELS = 8;
// Symbols excluded from one draw: those around a cell and the result's rows beside them.
constexpr std::size_t MAX_EXCLUDED = 8;

// Plain loops: these run for every symbol of every candidate, also in unoptimised builds.
bool contains(std::span<const int> list, int symbol) {
    for (const int entry : list) {
        if (entry == symbol) {
            return true;
        }
    }
    return false;
}

int roundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

SlotRules::SlotRules(std::string title, Tables tables)
    : _title(std::move(title)), _tables(std::move(tables)) {}

void SlotRules::buildStrip() const {
    std::vector<int>& weights = _tables.distributionArray;
    const int scatter = _tables.bonusSlotIndex;
    if (scatter >= 0 && tableEntry(weights, scatter, -1, "distributionArray") >= 0) {
        weights[static_cast<std::size_t>(scatter)] += _tables.bonusSlotAdd;
    }
    for (std::size_t symbol = 0; symbol < weights.size(); ++symbol) {
        _slotsDistribution.insert(_slotsDistribution.end(), static_cast<std::size_t>(weights[symbol]),
                                  static_cast<int>(symbol));
    }
}

int SlotRules::stripCut(int freeGamesTotal) const {
    if (freeGamesTotal == 0 || _tables.bonusSlotIndex < 0 || _tables.freeGames <= 0) {
        return _tables.bonusSlotAdd;
    }
    if (_tables.freeGamesReachWholeStrip) {
        return 0;
    }
    strip();
    const int raised = _tables.distributionArray[static_cast<std::size_t>(_tables.bonusSlotIndex)];
    const double awards = static_cast<double>(freeGamesTotal) / _tables.freeGames;
    return std::min(roundHalfUp(awards - 1), raised - 1);
}

int SlotRules::drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const {
    if (hasFavouredColumns()) {
        return favouredSlot(exclude, _tables.favouredColumns.fillersFavoured ? _topSlotIndex : -1, plain);
    }
    const std::vector<int>& symbols = strip();
    const int last = static_cast<int>(symbols.size()) - 1 - stripCut(freeGamesTotal);
    for (;;) {
        const int symbol = symbols[static_cast<std::size_t>(Common::randRange(0, last, plain))];
        if (!contains(exclude, symbol)) {
            return symbol;
        }
    }
}

bool SlotRules::canHoldBonus(int reel) const {
    return _tables.bonusReels.empty() || contains(_tables.bonusReels, reel);
}

int SlotRules::drawReelSlot(std::span<const int> exclude, int reel, int freeGamesTotal, bool plain) const {
    if (canHoldBonus(reel)) {
        return drawSlot(exclude, freeGamesTotal, plain);
    }
    // A filler's exclusions are a few symbols around its cell: they fit on the stack beside the scatter.
    if (exclude.size() < MAX_EXCLUDED) {
        std::array<int, MAX_EXCLUDED> withBonus{};
        std::copy(exclude.begin(), exclude.end(), withBonus.begin());
        withBonus[exclude.size()] = _tables.bonusSlotIndex;
        return drawSlot(std::span<const int>(withBonus.data(), exclude.size() + 1), freeGamesTotal, plain);
    }
    std::vector<int> withBonus(exclude.begin(), exclude.end());
    withBonus.push_back(_tables.bonusSlotIndex);
    return drawSlot(withBonus, freeGamesTotal, plain);
}

int SlotRules::favouredSlot(std::span<const int> exclude, int favoured, bool plain) const {
    const std::vector<int>& symbols = strip();
    const FavouredColumns& columns = _tables.favouredColumns;
    const int count = static_cast<int>(symbols.size());
    const int extra = favoured >= 0 ? tableEntry(columns.extraTickets, favoured, 0, "extraTickets") : 0;
    for (;;) {
        const int ticket = Common::randRange(0, count - 1 + extra, plain);
        const int symbol = ticket >= count ? favoured : symbols[static_cast<std::size_t>(ticket)];
        if (!contains(columns.oncePerColumn, symbol) || !contains(exclude, symbol)) {
            return symbol;
        }
    }
}

SlotRules::Column SlotRules::drawColumn(int reel, int freeGamesTotal, bool plain) const {
    Column drawn{};
    if (hasFavouredColumns()) {
        const std::vector<int>& symbols = strip();
        // The test number is drawn even when every column passes it.
        const bool favours = Common::randRange(0, 99, plain) < _tables.favouredColumns.percentage;
        _topSlotIndex = favours ? symbols[static_cast<std::size_t>(
                                      Common::randRange(0, static_cast<int>(symbols.size()) - 1, plain))]
                                : -1;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            drawn[i] = favouredSlot(std::span<const int>(drawn.data(), i), _topSlotIndex, plain);
        }
    } else {
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            drawn[i] = drawReelSlot(std::span<const int>(drawn.data(), i), reel, freeGamesTotal, plain);
        }
    }
    return shuffleColumn(drawn, plain);
}

SlotRules::Column SlotRules::shuffleColumn(Column drawn, bool plain) {
    // Each row takes one of the symbols left; the last one left fills the gap.
    Column column{};
    std::size_t left = drawn.size();
    for (std::size_t row = 0; row < column.size(); ++row) {
        const auto k = static_cast<std::size_t>(Common::randRange(0, static_cast<int>(left) - 1, plain));
        column[row] = drawn[k];
        drawn[k] = drawn[left - 1];
        --left;
    }
    return column;
}

SlotRules::Field SlotRules::drawSlots(int freeGamesTotal, bool plain) const {
    Field field = takeField();
    field.resize(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = drawColumn(reel, freeGamesTotal, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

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
    if (field.capacity() != 0 && _spareFields.size() < KEPT) {
        _spareFields.push_back(std::move(field));
    }
}

SlotRules::Field SlotRules::drawNullSlots() const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = drawSlots(0, true);
        if (isNullField(field)) {
            return field;
        }
        recycle(std::move(field));
    }
    throw std::logic_error(_title + ": no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) +
                           " draws; the tables cannot lose");
}

bool SlotRules::isNullField(const Field& field) const {
    if (_tables.bonusWildInFreeGames) {
        return spinWin(field, allLines(), true) == 0 && freeGamesAward(field) == 0;
    }
    return fieldWin(field, allLines()) == 0;
}

void SlotRules::buildFlatPays() const {
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    _flatPays.assign(_tables.payTable.size() * reelCount, -1);
    for (std::size_t row = 0; row < _tables.payTable.size(); ++row) {
        const std::vector<int>& pays = _tables.payTable[row];
        std::copy_n(pays.begin(), std::min(pays.size(), reelCount), _flatPays.begin() + row * reelCount);
    }
    _flatSymbols = static_cast<int>(_tables.payTable.size());
}

int SlotRules::checkedPay(int symbol, int length) const {
    const std::vector<int>* pays = tableRow(_tables.payTable, symbol, "payTable");
    return pays ? tableEntry(*pays, static_cast<long>(length) - 1, 0, "payTable row") : 0;
}

SlotRules::LineWin SlotRules::lineWin(std::span<const int> line) const {
    // One walk along the line: the run so far decides its symbol and multiplier, and every length of it
    // is a candidate pay, the longest winning ties.
    const int wild = _tables.wildSlotIndex;
    LineWin best;
    if (line.empty()) {
        return best;
    }
    if (_flatSymbols < 0) {
        buildFlatPays();
    }
    int symbol = line[0];
    int multi = 1;
    for (std::size_t length = 1; length <= line.size(); ++length) {
        if (length > 1) {
            const int cell = line[length - 1];
            if (symbol == wild && cell != wild) {
                symbol = cell;
                multi = _tables.wildMultiplier;
            } else if (cell != wild && cell != symbol) {
                break;
            } else if (cell == wild && symbol != wild) {
                multi = _tables.wildMultiplier;
            }
        }
        if (symbol == _tables.bonusSlotIndex) {
            continue;
        }
        const int pay = payOf(symbol, static_cast<int>(length)) * multi;
        if (pay >= best.pay) {
            best = {pay, symbol, static_cast<int>(length)};
        }
    }
    return best;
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

int SlotRules::spinWin(const Field& field, int lines, bool freeSpin) const {
    if (!freeSpin || !_tables.bonusWildInFreeGames) {
        return fieldWin(field, lines);
    }
    // The scatter keeps its own pay; on the lines it stands as the wild.
    _asWild.assign(field.begin(), field.end());
    std::replace(_asWild.begin(), _asWild.end(), _tables.bonusSlotIndex, _tables.wildSlotIndex);
    return scatterWin(field, lines) + fieldWin(_asWild, lines);
}

int SlotRules::scatterCount(const Field& field) const {
    if (_tables.bonusSlotIndex < 0) {
        return 0;
    }
    int count = 0;
    for (const int symbol : field) {
        count += symbol == _tables.bonusSlotIndex ? 1 : 0;
    }
    return count;
}

int SlotRules::scatterWin(const Field& field, int lines) const {
    const int count = scatterCount(field);
    if (count == 0) {
        return 0;
    }
    const std::vector<int>* row = tableRow(_tables.payTable, _tables.bonusSlotIndex, "payTable");
    if (row == nullptr || row->empty()) {
        return 0;
    }
    return (*row)[static_cast<std::size_t>(std::min<int>(count, static_cast<int>(row->size())) - 1)] * lines;
}

int SlotRules::fieldWin(const Field& field, int lines) const {
    if (_valued.active && _valued.valid && _valued.lines == lines && _valued.field == field) {
        return _valued.win;
    }
    const int onLines = linesWin(field, lines);
    const int win = scatterWin(field, lines) + onLines + (isFieldBonus(field) ? onLines : 0);
    if (_valued.active) {
        _valued.field.assign(field.begin(), field.end());
        _valued.lines = lines;
        _valued.win = win;
        _valued.valid = true;
    }
    return win;
}

int SlotRules::fieldBonusWin(const Field& field, int lines) const {
    return isFieldBonus(field) ? linesWin(field, lines) : 0;
}

bool SlotRules::isFieldBonus(const Field& field) const {
    if (_tables.fieldBonusSlots.empty() || field.empty() || !contains(_tables.fieldBonusSlots, field[0])) {
        return false;
    }
    for (const int symbol : field) {
        if (symbol != field[0]) {
            return false;
        }
    }
    return true;
}

int SlotRules::linesWin(const Field& field, int lines) const {
    int total = 0;
    const auto played = static_cast<std::size_t>(std::min(lines, allLines()));
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    std::array<int, MAX_REELS> cellsOfLine{};
    for (std::size_t l = 0; l < played; ++l) {
        const int* rows = _tables.payLines[l].data();
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            cellsOfLine[reel] = field[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        total += lineWin(std::span<const int>(cellsOfLine.data(), reelCount)).pay;
    }
    return total;
}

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

double SlotRules::forcedLossThreshold(double percentage) const {
    return 1 - percentage / _tables.nullSlotsDivisor;
}

std::int64_t SlotRules::candidateValue(const GameProperties& game, const Field& candidate,
                                       int denomination) const {
    const bool freeSpin = game.freeGames != 0;
    const std::int64_t multi = freeSpin ? freeSpinMulti(game) : 1;
    return valueInSeries(game, multi * game.betPerLine * spinWin(candidate, game.lines, freeSpin),
                         denomination);
}

std::int64_t SlotRules::valueInSeries(const GameProperties& game, std::int64_t spinCredits,
                                      int denomination) {
    const std::int64_t already = game.freeGames != 0 ? game.paid() : 0;
    return (already + spinCredits) * denomination;
}

int SlotRules::freeSpinMulti(const GameProperties&) const {
    return _tables.bonusMulti;
}

void SlotRules::applyWin(GameProperties& game, const Field& result) const {
    const bool freeSpin = game.freeGames != 0;
    const int win = spinWin(result, game.lines, freeSpin) * game.betPerLine;
    if (freeSpin) {
        game.setPaid(game.paid() + freeSpinMulti(game) * win);
    } else {
        game.setPaid(win);
    }
}

int SlotRules::freeGamesAward(const Field& result) const {
    return _tables.freeGames > 0 && scatterCount(result) >= 3 ? _tables.freeGames : 0;
}

void SlotRules::awardFreeGames(GameProperties& game, const Field& result) const {
    game.freeGames += freeGamesAward(result);
}

SlotRules::Field SlotRules::drawCandidate(const GameProperties& game, bool plain) const {
    return drawSlots(game.freeGames, plain);
}

void SlotRules::prepareOutcome(GameProperties&) const {}

SlotRules::Field SlotRules::drawLosingField(GameProperties&) const {
    return drawNullSlots();
}

SlotRules::Outcome SlotRules::decideOutcome(GameProperties& game, double percentage, double maxWin,
                                            int denomination) const {
    // Valuations are remembered only while this outcome is decided: the tables cannot change meanwhile.
    struct Valuing {
        ValuedField& valued;
        explicit Valuing(ValuedField& v) : valued(v) { valued.active = true; }
        ~Valuing() { valued.active = valued.valid = false; }
        Valuing(const Valuing&) = delete;
        Valuing& operator=(const Valuing&) = delete;
    } valuing(_valued);

    Outcome outcome;
    prepareOutcome(game);
    const bool paidSpin = game.freeGames == 0;
    const double p = paidSpin || !_tables.forcedLossInPaidSpinsOnly ? Common::rand(_tables.plainDraws) : 1;
    Field result;
    if (paidSpin && p < forcedLossThreshold(percentage)) {
        outcome.forcedLoss = true;
        result = drawLosingField(game);
    } else {
        bool accepted = false;
        while (!accepted && outcome.candidates < MAX_CANDIDATES) {
            ++outcome.candidates;
            recycle(std::move(result));
            result = drawCandidate(game, _tables.plainDraws);
            accepted = static_cast<double>(candidateValue(game, result, denomination)) <= maxWin;
        }
        if (!accepted) {
            outcome.budgetRefused = true;
            recycle(std::move(result));
            result = drawLosingField(game);
        }
    }
    recycle(std::exchange(game.slots, std::move(result)));
    applyWin(game, game.slots);
    awardFreeGames(game, game.slots);
    return outcome;
}

SlotRules::Tables SlotRules::referenceTables() {
    Tables t;
    t.reels = 5;
    t.distributionArray = {40, 40, 40, 40, 30, 30, 25, 25, 22, 16, 16, 12, 9};
    t.bonusSlotAdd = 10;
    t.bonusSlotIndex = 12;
    t.wildSlotIndex = 11;
    t.freeGames = 15;
    t.bonusMulti = 3;
    t.nullSlotsDivisor = 131;
    t.payTable = {
        {0, 2, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},
        {0, 0, 10, 50, 125},  {0, 0, 10, 50, 125},  {0, 0, 15, 75, 250},  {0, 0, 15, 75, 250},
        {0, 0, 20, 100, 400}, {0, 2, 25, 125, 750}, {0, 2, 25, 125, 750}, {0, 10, 250, 2500, 9000},
        {0, 2, 5, 20, 500},
    };
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.wildMultiplier = 2;
    t.budgetShare = BudgetShare::PERCENTAGE_FIRST;
    return t;
}
