// Skarvel's tables, draws, scatter run and beetle bonus.
#include "games/feature_bonus/SkarvelRules.h"

#include "games/template/GameProperties.h"
#include "shell/Common.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

SlotRules::Tables skarvelTables() {
    SlotRules::Tables t;
    t.reels = 5;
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

SkarvelRules::SkarvelRules() : SlotRules("Skarvel", skarvelTables(), StepsOf<SkarvelRules>{}) {}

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
    throw std::logic_error("Skarvel: no losing field without the beetle in " +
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
