// The record of Ostrevan: the template's fields plus the series' free-spin count over all its awards and the
// multiplier of its free spins.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class OstrevanProperties : public GameProperties {
public:
    explicit OstrevanProperties(std::function<void()> onSave);

    // Free spins played in the whole series, over all its awards; above 0 while a free spin is on show.
    int freeGamesTotal = 0;
    // The multiplier of every free-spin win: 2 from a base-game award, one more at each award in a series.
    // Kept after a series ends, until the next base-game award.
    int freeGamesMulti = 2;
};
