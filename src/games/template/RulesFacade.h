// The class-level operations and tables of a game under the design's names, served by the game's single
// rules object. A game's rules class and its screen class both derive from RulesFacade<ThatRules>.
#pragma once

#include "games/template/SlotRules.h"

#include <vector>

// Forwards static calls to the one object that Rules::instance() returns, so a rules class and a
// screen class offer the same names without holding a pointer to the rules. It keeps no data of
// its own. A class can derive from RulesFacade of itself while still incomplete, because a
// member's body is instantiated only when it is used. Where instance() holds a function-local
// static, the Rules constructor must not call these functions, since that would enter instance()
// again while the object is still being built.
template <class Rules> class RulesFacade {
public:
    using Field = SlotRules::Field;

    static const Rules& rules() { return Rules::instance(); }

    static const std::vector<int>& slotsDistribution() { return rules().strip(); }
    static int getRandomSlot(const std::vector<int>& exclude, int freeGamesTotal = 0, bool plain = true) {
        return rules().drawSlot(exclude, freeGamesTotal, plain);
    }
    static std::vector<int> getRandomColumn(int freeGamesTotal = 0, bool plain = true) {
        // The first argument is fixed at 0, so callers cannot choose it; the column is then copied
        // into a vector.
        const SlotRules::Column column = rules().drawColumn(0, freeGamesTotal, plain);
        return {column.begin(), column.end()};
    }
    static Field getRandomSlots(int freeGamesTotal = 0, bool plain = true) {
        return rules().drawSlots(freeGamesTotal, plain);
    }
    static Field getRandomNullSlots() { return rules().drawNullSlots(); }
    static SlotRules::LineWin getLineWin(const std::vector<int>& line) { return rules().lineWin(line); }
    static int getWin(const Field& field, int lines) { return rules().fieldWin(field, lines); }

    static const std::vector<int>& distributionArray() { return rules().tables().distributionArray; }
    static int bonusSlotAdd() { return rules().tables().bonusSlotAdd; }
    static int bonusSlotIndex() { return rules().tables().bonusSlotIndex; }
    static int wildSlotIndex() { return rules().tables().wildSlotIndex; }
    static int freeGames() { return rules().tables().freeGames; }
    static int bonusMulti() { return rules().tables().bonusMulti; }
    static double nullSlotsDivisor() { return rules().tables().nullSlotsDivisor; }
    static const std::vector<std::vector<int>>& payTable() { return rules().tables().payTable; }
    static const std::vector<std::vector<int>>& payLines() { return rules().tables().payLines; }
};
