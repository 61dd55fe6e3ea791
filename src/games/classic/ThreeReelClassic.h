// What the three-reel classics share: three reels of three rows, five fixed lines that pay three of a kind,
// a column draw that favours one symbol per column, a field bonus for a full field of symbols 1 to 4, and
// the screen values of their reels and win presentation. Each game adds its weights, pays and title.
#pragma once

#include "games/template/SlotGame.h"
#include "games/template/SlotRules.h"

#include <string>
#include <vector>

namespace three_reel {

// Lines of every three-reel game, all always played: middle, top, bottom, falling and rising diagonal.
constexpr int LINES = 5;

// The shared tables; `pays` gives per symbol the pay of three of a kind in bets per line, `weights` and
// `prevalent` the strip weights and the extra tickets of a column's prevalent symbol.
SlotRules::Tables tables(std::vector<int> weights, std::vector<int> prevalent, const std::vector<int>& pays,
                         std::vector<int> oncePerColumn, double nullSlotsDivisor);

// The shared screen values under a game's title; `combsTimeoutIndexes` gives per symbol the entry of the
// presentation sounds that a line of it plays, `winLook` whether the background's top part changes its look
// while a win is shown.
SlotGame::Config config(const std::string& title, const std::vector<int>& combsTimeoutIndexes, bool winLook);

} // namespace three_reel
