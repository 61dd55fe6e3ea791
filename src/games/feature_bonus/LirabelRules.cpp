// Lirabel's tables, awards and hearts.
#include "games/feature_bonus/LirabelRules.h"

#include "games/feature_bonus/LirabelProperties.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <typeinfo>

namespace {

constexpr int ROWS = SlotRules::ROWS;
constexpr int REELS = 5;
constexpr std::size_t CELLS = REELS * ROWS;

bool holdsHeart(int symbol) {
    return symbol != LirabelRules::WILD && symbol != LirabelRules::SCATTER;
}

// The hearts of one field, each reel's chance and row drawn from `numbers` in turn.
template <class Numbers> LirabelRules::Hearts heartsWith(Numbers& numbers, const int* cells) {
    LirabelRules::Hearts hearts = LirabelRules::NO_HEARTS;
    for (int reel = 0; reel < REELS; ++reel) {
        if (numbers.below(LirabelRules::HEART_DRAW_TOP + 1) >= LirabelRules::HEART_PERCENTAGE) {
            continue;
        }
        const int* column = cells + reel * ROWS;
        // A drawn column holds three different symbols, so one always takes the heart; a field from elsewhere
        // might not, and the redraw below must end.
        if (!std::any_of(column, column + ROWS, holdsHeart)) {
            continue;
        }
        int row = 0;
        do {
            row = numbers.below(ROWS);
        } while (!holdsHeart(column[row]));
        hearts[static_cast<std::size_t>(reel)] = row;
    }
    return hearts;
}

int awardFor(int scatters) {
    if (scatters < LirabelRules::SCATTERS_FOR_AWARD) {
        return 0;
    }
    const auto entry = static_cast<std::size_t>(scatters - LirabelRules::SCATTERS_FOR_AWARD);
    return LirabelRules::FREE_GAMES[std::min(entry, LirabelRules::FREE_GAMES.size() - 1)];
}

SlotRules::Tables lirabelTables() {
    // The template's nine lines, with this game's symbols and pays.
    SlotRules::Tables t = SlotRules::referenceTables();
    t.distributionArray = {40, 40, 36, 30, 28, 22, 22, 18, 10, 8, 7};
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = LirabelRules::SCATTER;
    t.wildSlotIndex = LirabelRules::WILD;
    t.freeGames = LirabelRules::FREE_GAMES[0];
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 121;
    t.payTable = {{0, 0, 5, 25, 100},    {0, 0, 5, 25, 100},        {0, 0, 5, 25, 200},  {0, 0, 10, 50, 200},
                  {0, 0, 10, 50, 250},   {0, 0, 20, 75, 500},       {0, 0, 20, 75, 500}, {0, 2, 25, 100, 500},
                  {0, 5, 50, 300, 3000}, {2, 10, 200, 2000, 10000}, {0, 2, 5, 20, 400}};
    t.wildMultiplier = 1;
    t.freeGamesReachWholeStrip = true;
    t.forcedLossInPaidSpinsOnly = true;
    return t;
}

} // namespace

const LirabelRules& LirabelRules::instance() {
    static const LirabelRules rules;
    return rules;
}

LirabelRules::LirabelRules() : SlotRules("Lirabel", lirabelTables(), StepsOf<LirabelRules>{}) {}

int LirabelRules::getRandomSlot(const std::vector<int>& exclude, bool plain) {
    return instance().drawSlot(exclude, 0, plain);
}

std::vector<int> LirabelRules::getRandomColumn(bool plain) {
    const Column column = instance().drawColumn(0, 0, plain);
    return {column.begin(), column.end()};
}

SlotRules::Field LirabelRules::getRandomSlots(bool plain) {
    return instance().drawSlots(0, plain);
}

LirabelRules::Hearts LirabelRules::genHearts(const Field& field, bool plain) {
    if (plain) {
        Common::PlainRun numbers;
        return heartsWith(numbers, field.data());
    }
    Common::PooledRun numbers;
    return heartsWith(numbers, field.data());
}

int LirabelRules::getWin(const Field& field, int lines, const Hearts& hearts) {
    const LirabelRules& rules = instance();
    int total = rules.scatterWin(field, lines);
    const auto& payLines = rules.tables().payLines;
    std::array<int, 5> cells{};
    for (int l = 0; l < lines && l < rules.allLines(); ++l) {
        const std::vector<int>& rows = payLines[static_cast<std::size_t>(l)];
        for (std::size_t reel = 0; reel < cells.size(); ++reel) {
            cells[reel] =
                hearts[reel] == rows[reel] ? WILD : field[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        total += rules.lineWin(cells).pay;
    }
    return total;
}

int LirabelRules::freeGamesAward(const Field& result) const {
    return awardFor(scatterCount(result));
}

SlotRules::Field LirabelRules::drawCandidate(const GameProperties& game, bool plain) const {
    _candidate = drawSlots(0, plain);
    _candidateHearts = game.freeGames != 0 ? genHearts(_candidate, plain) : NO_HEARTS;
    return _candidate;
}

SlotRules::Field LirabelRules::drawLosingField(GameProperties&) const {
    _candidate.clear();
    _candidateHearts = NO_HEARTS;
    return drawNullSlots();
}

const LirabelRules::Hearts& LirabelRules::heartsOf(const Field& field) const {
    return field == _candidate ? _candidateHearts : NO_HEARTS;
}

std::int64_t LirabelRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    return valueInSeries(
        game, static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, heartsOf(candidate)),
        denomination);
}

void LirabelRules::applyWin(GameProperties& game, const Field& result) const {
    const Hearts& hearts = heartsOf(result);
    if (auto* record = dynamic_cast<LirabelProperties*>(&game)) {
        record->hearts = hearts;
    }
    const int win = getWin(result, game.lines, hearts) * game.betPerLine;
    game.setPaid(game.freeGames != 0 ? game.paid() + win : win);
}

// The steps above on cell arrays: a candidate's field and hearts drawn in one run of the pool and valued once
// from the line prefixes, its hearts standing as the wild in their cells; the result put on the record as
// applyWin and awardFreeGames put it.
class LirabelRules::OwnSteps {
public:
    OwnSteps(const LirabelRules& rules, GameProperties& game, int denomination)
        : _rules(rules), _game(game), _denomination(denomination), _freeSpin(game.freeGames != 0),
          _lines(game.lines), _reach(static_cast<int>(rules.strip().size()) - rules.stripCut(0)) {}

    std::int64_t candidateValue() {
        _candidate = true;
        _win = _freeSpin ? freeSpinWin() : paidSpinWin();
        return valueInSeries(_game, static_cast<std::int64_t>(_game.betPerLine) * _win, _denomination);
    }

    void drawLosing() {
        _candidate = false;
        _hearts = NO_HEARTS;
        Common::PlainRun plain;
        for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
            _rules.fieldWith(plain, _field.data(), _reach);
            if (_rules.isNullOf(_field)) {
                // It pays nothing on every line, so nothing on fewer, and holds at most one scatter.
                _win = 0;
                return;
            }
        }
        _rules.noLosingField();
    }

    void commit() {
        _game.slots.assign(_field.begin(), _field.end());
        if (LirabelProperties* record = recordOf(_game)) {
            record->hearts = _hearts;
        }
        const int win = _win * _game.betPerLine;
        _game.setPaid(_freeSpin ? _game.paid() + win : win);
        // The candidate the steps would hold now, for a later call of them.
        if (_candidate) {
            _rules._candidate.assign(_field.begin(), _field.end());
        } else {
            _rules._candidate.clear();
        }
        _rules._candidateHearts = _hearts;
        _game.freeGames += awardFor(_rules.scatterCountOf(_field));
    }

private:
    // The record's own class is told by its type alone, quicker than a cast's search of the hierarchy.
    static LirabelProperties* recordOf(GameProperties& game) {
        return typeid(game) == typeid(LirabelProperties) ? static_cast<LirabelProperties*>(&game)
                                                         : dynamic_cast<LirabelProperties*>(&game);
    }

    // Apart, so that the hearts' draw leaves the paid spin's run in registers.
    int paidSpinWin() {
        {
            Common::PooledRun pooled;
            _rules.fieldWith(pooled, _field.data(), _reach);
        }
        return _rules.fieldWinOf(_field, _lines);
    }

    [[gnu::noinline]] int freeSpinWin() {
        {
            Common::PooledRun pooled;
            _rules.fieldWith(pooled, _field.data(), _reach);
            _hearts = heartsWith(pooled, _field.data());
        }
        std::array<int, CELLS> asWild = _field;
        for (int reel = 0; reel < REELS; ++reel) {
            const int row = _hearts[static_cast<std::size_t>(reel)];
            if (row != NO_HEART) {
                asWild[static_cast<std::size_t>(reel * ROWS + row)] = WILD;
            }
        }
        // A heart never stands on a scatter, so the scatters count as on the field.
        return _rules.fieldWinOf(asWild, _lines);
    }

    const LirabelRules& _rules;
    GameProperties& _game;
    int _denomination;
    bool _freeSpin;
    int _lines;
    int _reach;
    int _win = 0;
    bool _candidate = false;
    Hearts _hearts = NO_HEARTS;
    // Every draw fills the cells it values, so they need no clearing first.
    std::array<int, CELLS> _field;
};

bool LirabelRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                    Outcome& outcome) const {
    // The line prefixes hold the played lines only from none to all.
    if (game.lines < 0 || game.lines > allLines()) {
        return false;
    }
    ensureLinePrefixes();
    OwnSteps steps(*this, game, denomination);
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
