// The headless terminal of the nine-line tests on one of the two staged-reveal games, with what their tests
// add: the game's sound and key names, the covers of the reveal, the cells on show and timed sound starts.
#pragma once

#include "games/altered_reels/BevanesseGame.h"
#include "games/altered_reels/VesmiraGame.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

// One of the two games by its names.
struct RevealGame {
    std::string title;
    int id;
    std::string shortForm;
};

inline std::ostream& operator<<(std::ostream& out, const RevealGame& g) {
    return out << g.title;
}

inline const std::vector<RevealGame>& revealGames() {
    static const std::vector<RevealGame> games = {{"Bevanesse", 2, "BVN"}, {"Vesmira", 66, "VSM"}};
    return games;
}

class StagedRevealHarness : public NineLineHarness {
public:
    // A free spin from its key press to its stopScrolling.
    static constexpr std::int64_t REVEAL_MS = 15 * 250 + 450 + 250;

    StagedRevealHarness(RevealGame which, std::int32_t credits, int percentage = 88)
        : NineLineHarness(which.title, which.id, credits, percentage), names(std::move(which)) {}

    GameProperties& recordOf(int id) { return GameProperties::of(terminal(), id); }
    std::string sound(const std::string& role) const { return "Sound" + names.shortForm + role; }
    bool blocked(const std::string& role) { return input().ctrlBlocking().count(key(role)) > 0; }

    // The reveal of the screen on show.
    const StagedReveal& reveal() const {
        if (const auto* bevanesse = dynamic_cast<const BevanesseGame*>(game())) {
            return bevanesse->reveal();
        }
        return dynamic_cast<const VesmiraGame&>(*game()).reveal();
    }
    // The covers of the reveal by cell; null where none lies.
    const std::array<vx::ClipPtr, StagedReveal::CELLS>& covers() const {
        return reveal().bonusSlotsMasksMc();
    }
    int coversOnLayer() const {
        int count = 0;
        for (const vx::ClipPtr& cover : covers()) {
            count += cover && cover->parent() ? 1 : 0;
        }
        return count;
    }
    // The symbols on show, cell reel × 3 + row, from the clips standing at each row.
    std::vector<int> visibleCells() const {
        std::vector<int> cells;
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = 0; row < SlotRules::ROWS; ++row) {
                vx::ClipPtr cell = game()->getSlotMc(reel, row);
                cells.push_back(cell ? cell->currentFrame() - 1 : -1);
            }
        }
        return cells;
    }

    bool isPlaying(const std::string& name) const {
        const std::vector<std::string> now = playing();
        return std::find(now.begin(), now.end(), name) != now.end();
    }
    // The sounds started after `mark`, each with its time from `origin`.
    std::vector<std::pair<std::int64_t, std::string>> startsAfter(std::size_t mark,
                                                                  std::int64_t origin) const {
        return app->soundStartsAfter(mark, origin);
    }

    RevealGame names;
};

// A field that pays nothing, with the scatter on the given cells (at most one per reel).
inline SlotRules::Field scattersAt(const std::vector<int>& cells) {
    SlotRules::Field field = quietField();
    for (int cell : cells) {
        field[static_cast<std::size_t>(cell)] = 12;
    }
    return field;
}

} // namespace vx::test
