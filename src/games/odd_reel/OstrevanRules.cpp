// Ostrevan's tables and its growing multiplier.
#include "games/odd_reel/OstrevanRules.h"

#include "games/odd_reel/OddReelBonus.h"
#include "games/odd_reel/OstrevanProperties.h"

// Serves one rules object and leaves the multiplier in the player's record, where awardFreeGames
// writes it and freeSpinMulti reads it back. FieldSteps takes the multiplier when it is
// constructed and applies the award only after the win is paid, so a raise counts from the next
// spin on.
const OstrevanRules& OstrevanRules::instance() {
    static const OstrevanRules rules;
    return rules;
}

OstrevanRules::OstrevanRules()
    : SlotRules("Ostrevan",
                OddReelBonus::tables({20, 20, 18, 18, 15, 8, 7, 5, 5, 7}, bonusDistribution,
                                     {{0, 0, 5, 20, 100},
                                      {0, 0, 5, 20, 100},
                                      {0, 0, 5, 25, 150},
                                      {0, 0, 5, 25, 150},
                                      {0, 0, 10, 40, 200},
                                      {0, 5, 20, 75, 400},
                                      {0, 5, 25, 100, 750},
                                      {0, 5, 50, 200, 2000},
                                      {0, 10, 100, 1000, 5000},
                                      {0, 0, 0, 0, 0}},
                                     124),
                StepsOf<OstrevanRules>{}) {}

int OstrevanRules::freeSpinMulti(const GameProperties& game) const {
    // The reference cast throws std::bad_cast when the record belongs to another game.
    return dynamic_cast<const OstrevanProperties&>(game).freeGamesMulti;
}

void OstrevanRules::awardFreeGames(GameProperties& game, const Field& result) const {
    if (freeGamesAward(result) == 0) {
        return;
    }
    auto& record = dynamic_cast<OstrevanProperties&>(game);
    // Must read freeGames before it is overwritten below: at 0 the multiplier becomes 2, while an
    // award at 10 with multiplier 3 gives 4.
    record.freeGamesMulti = game.freeGames > 0 ? record.freeGamesMulti + 1 : FIRST_MULTI;
    game.freeGame = 0;
    game.freeGames = tables().freeGames;
}
