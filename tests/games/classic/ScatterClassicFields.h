// Result fields of the screen tests of the five-reel scatter classics, each with what pays on it.
#pragma once

#include "games/template/SlotRules.h"

namespace scatter_classic {

constexpr int X = 7; // the scatter of both games

// Nothing pays on any of the nine lines, and no scatter shows.
inline SlotRules::Field quiet() {
    return {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2};
}
// Three of symbol 0 from the left of the middle row and nothing else: 20 bets per line in Brayloft, 10 in
// Orbisca.
inline SlotRules::Field threeZerosOnTheMiddleRow() {
    return {1, 0, 2, 3, 0, 4, 1, 0, 2, 3, 4, 5, 1, 3, 2};
}
// Three scatters on the top row of reels 1 to 3 and no line win: 2 total bets.
inline SlotRules::Field threeScatters() {
    return {X, 1, 2, X, 4, 5, X, 1, 2, 3, 4, 5, 0, 1, 2};
}

} // namespace scatter_classic
