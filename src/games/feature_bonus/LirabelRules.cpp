// Lirabel's tables, awards and hearts.
#include "games/feature_bonus/LirabelRules.h"

#include "games/feature_bonus/LirabelProperties.h"
#include "shell/Common.h"

#include <algorithm>

namespace {

constexpr int ROWS = SlotRules::ROWS;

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
    Hearts hearts = NO_HEARTS;
    for (int reel = 0; reel < 5; ++reel) {
        if (Common::randRange(0, HEART_DRAW_TOP, plain) >= HEART_PERCENTAGE) {
            continue;
        }
        const auto column = field.begin() + reel * ROWS;
        const bool takesHeart = std::any_of(column, column + ROWS,
                                            [](int symbol) { return symbol != WILD && symbol != SCATTER; });
        // A drawn column holds three different symbols, so one always takes the heart; a field from elsewhere
        // might not, and the redraw below must end.
        if (!takesHeart) {
            continue;
        }
        int row = Common::randRange(0, ROWS - 1, plain);
        for (;;) {
            const int symbol = field[static_cast<std::size_t>(reel * ROWS + row)];
            if (symbol != WILD && symbol != SCATTER) {
                break;
            }
            row = Common::randRange(0, ROWS - 1, plain);
        }
        hearts[static_cast<std::size_t>(reel)] = row;
    }
    return hearts;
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
    const int scatters = scatterCount(result);
    if (scatters < SCATTERS_FOR_AWARD) {
        return 0;
    }
    const auto entry = static_cast<std::size_t>(scatters - SCATTERS_FOR_AWARD);
    return FREE_GAMES[std::min(entry, FREE_GAMES.size() - 1)];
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
