// Skarvel's tables, draws, scatter run and beetle bonus.
#include "games/feature_bonus/SkarvelRules.h"

#include "games/template/GameProperties.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

SlotRules::Tables skarvelTables() {
    SlotRules::Tables t;
    t.reels = SkarvelRules::REELS;
    t.distributionArray = {20, 20, 20, 14, 14, 8, 7, 6, 6, 7, 8};
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = SkarvelRules::SCATTER;
    t.wildSlotIndex = SkarvelRules::WILD;
    t.freeGames = 10;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 119;
    t.payTable = {{0, 0, 5, 20, 100},      {0, 0, 5, 20, 100},  {0, 0, 5, 20, 100},   {0, 0, 10, 40, 200},
                  {0, 0, 10, 40, 200},     {0, 5, 15, 65, 250}, {0, 5, 25, 100, 500}, {0, 5, 30, 200, 1000},
                  {0, 10, 80, 1000, 5000}, {0, 0, 2, 15, 50},   {0, 0, 0, 0, 0}};
    t.payLines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
                  {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}};
    t.wildMultiplier = 1;
    t.budgetShare = SlotRules::BudgetShare::FIXED;
    t.fixedBudgetShare = 0.95;
    t.plainDraws = true;
    return t;
}

} // namespace

const SkarvelRules& SkarvelRules::instance() {
    static const SkarvelRules rules;
    return rules;
}

SkarvelRules::SkarvelRules() : SlotRules("Skarvel", skarvelTables(), StepsOf<SkarvelRules>{}) {
    for (int run = 1; run <= REELS; ++run) {
        _runPays[static_cast<std::size_t>(run)] = scatterPay(run, 1);
    }
}

int SkarvelRules::getRandomSlot(std::span<const int> exclude, bool beetle, bool fullStrip, bool plain) const {
    const std::vector<int>& symbols = strip();
    const int top = fullStrip ? FULL_STRIP_TOP : BASE_STRIP_TOP;
    for (;;) {
        const int symbol = symbols[static_cast<std::size_t>(Common::randRange(0, top, plain))];
        if ((symbol == BEETLE && !beetle) || contains(exclude, symbol)) {
            continue;
        }
        return symbol;
    }
}

SlotRules::Column SkarvelRules::getRandomColumn(bool beetle, bool fullStrip, bool plain) const {
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i] = getRandomSlot(std::span<const int>(drawn.data(), i), beetle, fullStrip, plain);
    }
    return shuffleColumn(drawn, plain);
}

bool SkarvelRules::hasBeetle(const Field& field) {
    const auto middle = field.begin() + MIDDLE_REEL * ROWS;
    return std::find(middle, middle + ROWS, BEETLE) != middle + ROWS;
}

int SkarvelRules::drawSlot(std::span<const int> exclude, int, bool plain) const {
    // Without a reel the beetle stays out: only the middle reel's own draws may bring it.
    return getRandomSlot(exclude, false, false, plain);
}

SlotRules::Column SkarvelRules::drawColumn(int reel, int freeGamesTotal, bool plain) const {
    return getRandomColumn(reel == MIDDLE_REEL, freeGamesTotal > 0, plain);
}

int SkarvelRules::scatterCount(const Field& field) const {
    int run = 0;
    for (int reel = 0; reel < reels(); ++reel) {
        const auto column = field.begin() + reel * ROWS;
        if (std::find(column, column + ROWS, SCATTER) == column + ROWS) {
            break;
        }
        ++run;
    }
    return run;
}

SlotRules::Field SkarvelRules::drawLosingField(GameProperties& game) const {
    if (game.freeGames == 0) {
        return drawNullSlots();
    }
    // In a series the fallback must not double the total: the budget refused every candidate, so it is
    // spent, and a beetle here would pay beyond it.
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = drawNullSlots();
        if (!hasBeetle(field)) {
            return field;
        }
    }
    noLosingFieldWithoutBeetle();
}

void SkarvelRules::noLosingFieldWithoutBeetle() const {
    throw std::logic_error(title() + ": no losing field without the beetle in " +
                           std::to_string(MAX_NULL_FIELD_DRAWS) + " draws");
}

std::int64_t SkarvelRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    const bool series = game.freeGames != 0;
    std::int64_t value = ((series ? game.paid() : 0) +
                          static_cast<std::int64_t>(game.betPerLine) * fieldWin(candidate, game.lines)) *
                         denomination;
    return series && hasBeetle(candidate) ? 2 * value : value;
}

void SkarvelRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = fieldWin(result, game.lines) * game.betPerLine;
    if (game.freeGames == 0) {
        game.setPaid(win);
        return;
    }
    const int total = game.paid() + win;
    game.setPaid(hasBeetle(result) ? 2 * total : total);
}

void SkarvelRules::awardFreeGames(GameProperties& game, const Field& result) const {
    // A series is never extended.
    if (game.freeGames == 0) {
        game.freeGames = freeGamesAward(result);
    }
}

// The steps above on one field on the stack: each column drawn as getRandomColumn draws it, the scatter run
// and the beetle noted as the columns land, the lines read from the template's prefixes (the wild's pay at
// face value is the template's line rule with a multiplier of 1), and the accepted field's pay kept for the
// record. One run of the platform's source serves the whole outcome once the forced-loss number is drawn.
class SkarvelRules::OwnSteps {
public:
    OwnSteps(const SkarvelRules& rules, GameProperties& game, int denomination)
        : _rules(rules), _game(game), _denomination(denomination), _series(game.freeGames != 0),
          _lines(game.lines), _symbols(rules.strip().data()),
          _reach((_series ? FULL_STRIP_TOP : BASE_STRIP_TOP) + 1), _already(_series ? game.paid() : 0) {}

    std::int64_t candidateValue() {
        drawField(numbers(), _reach);
        _win = _rules.linesPayOf(_field.data(), _lines) +
               _rules._runPays[static_cast<std::size_t>(_run)] * _lines;
        const std::int64_t value =
            (_already + static_cast<std::int64_t>(_game.betPerLine) * _win) * _denomination;
        return _series && _beetle ? 2 * value : value;
    }

    void drawLosing() {
        Common::PlainRun& plain = numbers();
        const int allLines = _rules.allLines();
        // In a series each losing field that shows the beetle is dropped and the search starts again.
        const int searches = _series ? MAX_NULL_FIELD_DRAWS : 1;
        for (int search = 0; search < searches; ++search) {
            bool found = false;
            for (int attempt = 0; attempt < MAX_NULL_FIELD_DRAWS && !found; ++attempt) {
                drawField(plain, BASE_STRIP_TOP + 1);
                found = _rules._runPays[static_cast<std::size_t>(_run)] == 0 &&
                        _rules.linesPayOf(_field.data(), allLines) == 0;
            }
            if (!found) {
                _rules.noLosingField();
            }
            if (!_series || !_beetle) {
                // Pays are never negative, so a field that pays nothing on every line pays nothing on the
                // lines played either.
                _win = 0;
                return;
            }
        }
        _rules.noLosingFieldWithoutBeetle();
    }

    void commit() {
        // The run ends here: the record's save handler may draw from the source.
        _numbers.reset();
        _game.slots.assign(_field.begin(), _field.end());
        const int win = _win * _game.betPerLine;
        if (!_series) {
            _game.setPaid(win);
            _game.freeGames = _run >= 3 ? _rules.tables().freeGames : 0;
            return;
        }
        const int total = _game.paid() + win;
        _game.setPaid(_beetle ? 2 * total : total);
    }

private:
    // The run starts with the first draw after the forced-loss number, which is drawn outside it.
    Common::PlainRun& numbers() {
        if (!_numbers) {
            _numbers.emplace();
        }
        return *_numbers;
    }

    void drawField(Common::PlainRun& plain, int reach) {
        _run = 0;
        for (int reel = 0; reel < REELS; ++reel) {
            Column drawn{};
            if (reel == MIDDLE_REEL) {
                drawn = threeDifferent(plain, _symbols, reach);
                _beetle = drawn[0] == BEETLE || drawn[1] == BEETLE || drawn[2] == BEETLE;
            } else {
                drawn = threeDifferentWithout(plain, _symbols, reach, BEETLE);
            }
            if (_run == reel && (drawn[0] == SCATTER || drawn[1] == SCATTER || drawn[2] == SCATTER)) {
                ++_run;
            }
            const Column column = shuffleWith(plain, drawn);
            std::copy(column.begin(), column.end(), _field.begin() + reel * ROWS);
        }
    }

    const SkarvelRules& _rules;
    GameProperties& _game;
    int _denomination;
    bool _series;
    int _lines;
    const int* _symbols;
    int _reach;
    int _already;
    std::optional<Common::PlainRun> _numbers;
    // Of the field last drawn: its cells, its scatter run, whether it shows the beetle, and its pay.
    std::array<int, REELS * ROWS> _field{};
    int _run = 0;
    bool _beetle = false;
    int _win = 0;
};

bool SkarvelRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                    Outcome& outcome) const {
    // A negative line count is left to the steps, which the loop's line reads would not follow.
    if (game.lines < 0) {
        return false;
    }
    ensureLinePrefixes();
    OwnSteps steps(*this, game, denomination);
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
