// The odd-reel bonus design that its games share: the bonus symbol lands only on reels 1, 3 and 5, at most
// once on a reel, and pays nothing of its own; three of them award free games, shown after the line wins as
// a "BONUS PAYS" action of no time; in free spins the bonus symbol stands as the wild on every line and the
// draws reach the strip's extra bonus entries; the wild never doubles a pay. A game of the family builds its
// tables and its screen settings from these and adds what is its own.
#pragma once

#include "games/template/SlotGame.h"
#include "games/template/SlotRules.h"

#include <string>
#include <vector>

namespace OddReelBonus {

inline constexpr int WILD = 8;
inline constexpr int BONUS = 9;
// Free games of one award.
inline constexpr int FREE_GAMES = 10;

// The family's rules tables: `weights` per symbol 0 to 9 (the bonus symbol last), `extraBonus` more bonus
// entries at the strip's end that only free spins reach, the pays per symbol in bets per line, and the
// forced-loss divisor. Nine lines; free spins pay at face value.
SlotRules::Tables tables(std::vector<int> weights, int extraBonus, std::vector<std::vector<int>> payTable,
                         double nullSlotsDivisor);

// The family's screen settings: the common combination sounds with the rings after them, the bonus
// symbol's looks by reel (`labels`, one entry per reel), fillers and looks that follow the free-games
// mode, the bonus action, and the game's pages "<title>PayTable" and "<title>Info".
SlotGame::Config config(std::string title, std::string shortForm, std::vector<SlotGame::BonusLabels> labels);

} // namespace OddReelBonus
