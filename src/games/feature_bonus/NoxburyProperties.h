// The record of Noxbury: the template's fields plus the walking figures and the chests of the last spin.
#pragma once

#include "games/template/GameProperties.h"

#include <array>
#include <functional>
#include <ostream>
#include <vector>

class NoxburyProperties : public GameProperties {
public:
    // Per reel 2 to 5 the row of its walking figure, −1 for none.
    using Figures = std::array<int, 4>;
    static constexpr Figures NO_FIGURES{-1, -1, -1, -1};

    // A chest paid by its collector: the collector's reel (0 the ship, 1 to 4 a figure), the chest's reel
    // and row offsets from it (−1, 0 or 1 each) and its multiplier.
    struct Chest {
        int collector = 0;
        int dx = 0;
        int dy = 0;
        int multi = 0;
        bool operator==(const Chest&) const = default;
    };

    explicit NoxburyProperties(std::function<void()> onSave);

    Figures cordwicks = NO_FIGURES;
    std::vector<Chest> chests;
};

std::ostream& operator<<(std::ostream& out, const NoxburyProperties::Chest& chest);
