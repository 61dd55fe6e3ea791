// The odd-reel family's tables and screen settings.
#include "games/odd_reel/OddReelBonus.h"

#include <utility>

namespace OddReelBonus {

SlotRules::Tables tables(std::vector<int> weights, int extraBonus, std::vector<std::vector<int>> payTable,
                         double nullSlotsDivisor) {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = std::move(weights);
    // The strip raises the bonus weight by these entries; the base game cuts them off again.
    t.bonusSlotAdd = extraBonus;
    t.bonusSlotIndex = BONUS;
    t.wildSlotIndex = WILD;
    t.freeGames = FREE_GAMES;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = nullSlotsDivisor;
    t.payTable = std::move(payTable);
    t.payLines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
                  {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}};
    t.wildMultiplier = 1;
    t.bonusReels = {0, 2, 4};
    t.bonusWildInFreeGames = true;
    t.freeGamesReachWholeStrip = true;
    return t;
}

SlotGame::Config config(std::string title, std::string shortForm, std::vector<SlotGame::BonusLabels> labels) {
    SlotGame::Config c = SlotGame::commonSoundsConfig();
    // Two of a kind sound only for the symbols that pay two; the bonus symbol never sounds on a line.
    c.combsTimeoutIndexes = {{-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},   {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},    {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},
                             {-1, 0, 1, 2, 3},  {-1, -1, -1, -1, -1}};
    c.infoPagesClass = {title + "PayTable", title + "Info"};
    c.title = std::move(title);
    c.shortForm = std::move(shortForm);
    c.bonusLabels = std::move(labels);
    c.fillersFollowFreeGamesMode = true;
    c.bonusAction = true;
    return c;
}

} // namespace OddReelBonus
