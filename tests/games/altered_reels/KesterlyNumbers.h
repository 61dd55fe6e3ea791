// Random numbers that make Kesterly's draws give chosen columns and fields.
#pragma once

#include "games/altered_reels/KesterlyRules.h"
#include "games/template/ScriptedRuntime.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kesterly {

constexpr int WILD = 11;
constexpr int SCATTER = 12;

// The number that makes getRandomSlot give `symbol` at the free-games total F.
inline double numberForSymbol(int symbol, int freeGamesTotal = 0) {
    const KesterlyRules& rules = KesterlyRules::instance();
    const std::vector<int>& strip = rules.strip();
    const int range = static_cast<int>(strip.size()) - rules.stripCut(freeGamesTotal);
    const auto first = std::find(strip.begin(), strip.end(), symbol) - strip.begin();
    return numberForIndex(static_cast<int>(first), range);
}

// The numbers of one column draw: three symbols in drawing order, the reversal pick and the ring's start.
inline std::vector<double> numbersForDraw(std::vector<int> drawn, bool reversed, int start,
                                          int freeGamesTotal = 0) {
    std::vector<double> numbers;
    for (const int symbol : drawn) {
        numbers.push_back(numberForSymbol(symbol, freeGamesTotal));
    }
    numbers.push_back(reversed ? 0.75 : 0.25);
    const bool wild = std::find(drawn.begin(), drawn.end(), WILD) != drawn.end();
    numbers.push_back(numberForIndex(start, wild ? 5 : 3));
    return numbers;
}

// The numbers that give this column (rows 0 to 2), which must be one the draw can give: three different
// symbols, or wild cells forming the visible part of one block.
inline std::vector<double> numbersForColumn(const std::vector<int>& column, int freeGamesTotal = 0) {
    const int a = column[0];
    const int b = column[1];
    const int c = column[2];
    const bool wa = a == WILD;
    const bool wb = b == WILD;
    const bool wc = c == WILD;
    // With the drawing order [x, W, y] the ring reads x W W W y; the start picks the window.
    if (wa && wb && wc) {
        return numbersForDraw({0, WILD, 1}, false, 1, freeGamesTotal);
    }
    if (wa && wb && !wc) {
        return numbersForDraw({c == 0 ? 1 : 0, WILD, c}, false, 2, freeGamesTotal);
    }
    if (wb && wc && !wa) {
        return numbersForDraw({a, WILD, a == 0 ? 1 : 0}, false, 0, freeGamesTotal);
    }
    if (wa && !wb && !wc) {
        return numbersForDraw({c, WILD, b}, false, 3, freeGamesTotal);
    }
    if (wc && !wb) {
        return numbersForDraw({a, b, WILD}, false, 0, freeGamesTotal);
    }
    if (wa || wb || wc || a == b || b == c || a == c) {
        throw std::invalid_argument("no draw gives this column");
    }
    return numbersForDraw({a, b, c}, false, 0, freeGamesTotal);
}

inline std::vector<double> numbersForField(const SlotRules::Field& field, int freeGamesTotal = 0) {
    std::vector<double> numbers;
    for (int reel = 0; reel < 5; ++reel) {
        const auto at = field.begin() + reel * 3;
        const std::vector<double> column = numbersForColumn({at, at + 3}, freeGamesTotal);
        numbers.insert(numbers.end(), column.begin(), column.end());
    }
    return numbers;
}

} // namespace kesterly
