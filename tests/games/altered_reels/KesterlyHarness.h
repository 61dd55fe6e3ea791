// A headless terminal with Kesterly registered under its id, and what its tests read: the reels' clips in
// their order on screen, the wild parts they show, scripted outcomes and the sounds of each reel step.
#pragma once

#include "games/altered_reels/KesterlyGame.h"
#include "games/altered_reels/KesterlyNumbers.h"
#include "games/nine_line/NineLineHarness.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kesterly {

constexpr int GAME_ID = 8;

using vx::test::quietField;
using vx::test::withScatters;

// The nine-line harness on Kesterly, with its own draws scripted and its reels read clip by clip.
class KesterlyHarness : public vx::test::NineLineHarness {
public:
    explicit KesterlyHarness(std::int32_t credits = 100000, int percentage = 88)
        : NineLineHarness("Kesterly", GAME_ID, credits, percentage) {}

    bool scrolling() { return input().ctrlBlocking().count("KesterlyScrolling") > 0; }

    // The next spins take these fields as their first candidates, in order.
    void scriptSpins(const std::vector<SlotRules::Field>& fields, int freeGamesTotal = 0) {
        std::vector<double> pool;
        for (const SlotRules::Field& field : fields) {
            pool.push_back(0.999); // no forced loss
            const std::vector<double> cells = numbersForField(field, freeGamesTotal);
            pool.insert(pool.end(), cells.begin(), cells.end());
        }
        vx::test::scriptPool(app->runtime().random, pool);
    }
    void scriptSpin(const SlotRules::Field& field) { scriptSpins({field}, record().freeGames); }

    // Advances 40 ms at a time until `done` holds; false after a virtual hour.
    template <class Predicate> bool runUntil(Predicate done) {
        for (int step = 0; step < 90000; ++step) {
            if (done()) {
                return true;
            }
            app->advance(40);
        }
        return false;
    }

    // A reel's four clips from the top of the screen down, each with its symbol and wild part. The clips
    // keep their order in the reel's cycle, so the topmost one leads.
    struct Cell {
        int symbol;
        int position;
        double y;
        const vx::ClipPtr* clip;
    };
    std::array<Cell, 4> reel(int r) const {
        const auto* g = dynamic_cast<const KesterlyGame*>(game());
        const std::vector<vx::ClipPtr>& clips = g->symbolClips();
        const auto first = static_cast<std::size_t>(r * 4);
        std::size_t top = 0;
        for (std::size_t k = 1; k < 4; ++k) {
            top = clips[first + k]->y < clips[first + top]->y ? k : top;
        }
        std::array<Cell, 4> cells{};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t at = first + (top + i) % 4;
            cells[i] = {clips[at]->currentFrame() - 1, g->position(at), clips[at]->y, &clips[at]};
        }
        return cells;
    }
    // The label the wild figure of a clip stands on or plays from; empty for a clip without it.
    static std::string wildLabel(const vx::ClipPtr& clip) {
        if (clip->currentFrame() != WILD + 1 || clip->numChildren() == 0) {
            return "";
        }
        auto figure = std::dynamic_pointer_cast<vx::MovieClip>(clip->childAt(0));
        return figure ? figure->currentLabel() : "";
    }
};

} // namespace kesterly
