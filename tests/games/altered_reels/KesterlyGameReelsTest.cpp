// Kesterly's reels: the resting parts of every column shape, the wild block kept whole through many spins,
// and the landing ticks with the scatter sounds and the added reeling.
#include "games/altered_reels/KesterlyHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kesterly;

namespace {

constexpr int W = WILD;

std::string describe(const std::array<KesterlyHarness::Cell, 4>& cells) {
    std::string out;
    for (const auto& c : cells) {
        out += (c.symbol == W ? "W" + std::to_string(c.position) : std::to_string(c.symbol)) + "@" +
               std::to_string(static_cast<int>(c.y)) + " ";
    }
    return out;
}

// What every reel must show at every step: parts that count up from a block's lowest cell, a block's top
// above its middle above its lowest part with nothing between, blocks that never touch, and no symbol
// beside an equal one within three cells.
::testing::AssertionResult wellFormed(const std::array<KesterlyHarness::Cell, 4>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& c = cells[i];
        if ((c.symbol == W) != (c.position >= 0) || c.position > 2) {
            return ::testing::AssertionFailure() << "part " << c.position << ": " << describe(cells);
        }
        if (i + 1 < cells.size()) {
            const auto& below = cells[i + 1];
            if (c.symbol == W && below.symbol == W && c.position != below.position + 1) {
                return ::testing::AssertionFailure() << "parts out of order: " << describe(cells);
            }
            if (c.symbol != W && below.symbol == W && below.position != 2) {
                return ::testing::AssertionFailure() << "block without its top: " << describe(cells);
            }
            if (c.symbol == W && below.symbol != W && c.position != 0) {
                return ::testing::AssertionFailure() << "block without its lowest part: " << describe(cells);
            }
        }
        for (std::size_t j = i + 1; j < cells.size() && j <= i + 2; ++j) {
            if (c.symbol != W && cells[j].symbol == c.symbol) {
                return ::testing::AssertionFailure() << "repeated symbol: " << describe(cells);
            }
        }
        // A figure stands on its part, or still plays that part's win from the spin before.
        const std::string figure = KesterlyHarness::wildLabel(*c.clip);
        if (c.symbol == W && figure != "f" + std::to_string(1 + 2 * c.position) &&
            figure != "f" + std::to_string(2 + 2 * c.position) &&
            figure != "f" + std::to_string(7 + c.position)) {
            return ::testing::AssertionFailure()
                   << "figure on " << KesterlyHarness::wildLabel(*c.clip) << ": " << describe(cells);
        }
    }
    return ::testing::AssertionSuccess();
}

// A landed reel: rows 0 to 2 show the result, the wild parts of the resting table, and a hidden clip that is
// the block's next part above a top-row wild whose bottom cell is not wild, else no wild and none of the
// result's symbols (a reel just built may repeat its bottom one there).
::testing::AssertionResult landed(const std::array<KesterlyHarness::Cell, 4>& cells, const int* result,
                                  bool afterSpin = true) {
    const double places[4] = {-100, 0, 100, 200};
    for (int k = 0; k < 4; ++k) {
        if (cells[static_cast<std::size_t>(k)].y != places[k]) {
            return ::testing::AssertionFailure() << "off its place: " << describe(cells);
        }
    }
    for (int row = 0; row < 3; ++row) {
        if (cells[static_cast<std::size_t>(row + 1)].symbol != result[row]) {
            return ::testing::AssertionFailure() << "not the result: " << describe(cells);
        }
    }
    const int hidden = cells[0].symbol;
    if (result[0] == W && result[2] != W) {
        if (hidden != W) {
            return ::testing::AssertionFailure() << "the block ends at the window: " << describe(cells);
        }
    } else if (hidden == W || hidden == result[0] || hidden == result[1] ||
               (afterSpin && hidden == result[2])) {
        return ::testing::AssertionFailure() << "hidden clip " << hidden << ": " << describe(cells);
    }
    return wellFormed(cells);
}

struct Shape {
    std::vector<int> column;    // rows 0 to 2
    std::vector<int> positions; // rows 0 to 2
    int hiddenPosition;         // -1: the hidden clip is not the wild
};

const std::vector<Shape> SHAPES = {
    {{4, 5, 6}, {-1, -1, -1}, -1}, {{W, 5, 6}, {0, -1, -1}, 1}, {{W, W, 6}, {1, 0, -1}, 2},
    {{W, W, W}, {2, 1, 0}, -1},    {{4, W, W}, {-1, 2, 1}, -1}, {{4, 5, W}, {-1, -1, 2}, -1},
};

SlotRules::Field withLastColumn(const std::vector<int>& column) {
    SlotRules::Field field = quietField();
    std::copy(column.begin(), column.end(), field.begin() + 12);
    return field;
}

void expectShape(const KesterlyHarness& h, const Shape& shape, bool afterSpin) {
    const auto cells = h.reel(4);
    const std::string row = (afterSpin ? "landed " : "built ") + describe(cells);
    EXPECT_TRUE(landed(cells, &h.game()->record().slots[12], afterSpin)) << row;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cells[static_cast<std::size_t>(r + 1)].position,
                  shape.positions[static_cast<std::size_t>(r)])
            << row;
    }
    EXPECT_EQ(cells[0].symbol == W ? cells[0].position : -1, shape.hiddenPosition) << row;
}

} // namespace

TEST(KesterlyReels, EveryColumnShapeRestsWithItsPartsWhenBuiltAndWhenLanded) {
    for (const Shape& shape : SHAPES) {
        KesterlyHarness h(4000);
        h.record().slots = withLastColumn(shape.column);
        h.open();
        expectShape(h, shape, false);

        h.scriptSpin(withLastColumn(shape.column));
        h.send(7);
        ASSERT_TRUE(h.runUntil([&] { return !h.scrolling(); }));
        expectShape(h, shape, true);
    }
}

TEST(KesterlyReels, AWildBlockComesDownWholeWithItsLowerPartsFirst) {
    struct Case {
        std::vector<int> column;
        // The last six symbols to enter, oldest first: "-" any but the wild, "?" any.
        std::vector<std::string> lastEntered;
    };
    const std::vector<Case> cases = {
        {{4, 5, W}, {"W0", "W1", "W2", "5", "4", "-"}},
        {{4, W, W}, {"-", "W0", "W1", "W2", "4", "-"}},
        {{W, W, W}, {"-", "-", "W0", "W1", "W2", "-"}},
        // A filler block may still pass above the result's lowest cell before the wild enters at the top.
        {{W, 5, 6}, {"?", "-", "6", "5", "W0", "W1"}},
    };
    for (const Case& c : cases) {
        KesterlyHarness h(4000);
        h.open();
        h.scriptSpin(withLastColumn(c.column));
        h.send(7);
        std::vector<std::string> entered;
        vx::ClipPtr top = *h.reel(4)[0].clip;
        while (h.scrolling()) {
            h->advance(40);
            const auto cells = h.reel(4);
            ASSERT_TRUE(wellFormed(cells));
            if (*cells[0].clip != top) {
                top = *cells[0].clip;
                const auto& e = cells[0];
                entered.push_back(e.symbol == W ? "W" + std::to_string(e.position)
                                                : std::to_string(e.symbol));
            }
        }
        ASSERT_GE(entered.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string& got = entered[entered.size() - 6 + i];
            const std::string& want = c.lastEntered[i];
            if (want == "?") {
                continue;
            }
            if (want == "-") {
                EXPECT_NE(got[0], 'W') << i;
            } else {
                EXPECT_EQ(got, want) << i;
            }
        }
    }
}

// Ten thousand spins in ten runs of their own, so that they share the machine's cores.
class KesterlyReelsOverManySpins : public ::testing::TestWithParam<int> {};

TEST_P(KesterlyReelsOverManySpins, KeepEveryBlockWholeAtEveryStep) {
    constexpr int SPINS = 1000;
    KesterlyHarness h(2000000000);
    // Each run starts its own stretch of the random stream.
    for (int i = 0; i < GetParam() * 7919; ++i) {
        h->runtime().random.next();
    }
    h.open();
    // The reels move on their timers and set their clips' frames themselves; the stage's frame playback,
    // which nothing here reads, runs once a second so that the spins stay quick.
    h->loop().setFrameRate(1);
    int wildSteps = 0;
    for (int spin = 0; spin < SPINS; ++spin) {
        ASSERT_TRUE(h.runUntil([&] { return h.status() != SlotGame::GS_BUSY; })) << spin;
        if (h.status() == SlotGame::GS_WIN) {
            h.send(7);
            ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_IDLE; })) << spin;
        }
        h.send(7);
        ASSERT_EQ(h.status(), SlotGame::GS_BUSY) << spin;
        while (h.scrolling()) {
            h->advance(40);
            for (int r = 0; r < 5; ++r) {
                const auto cells = h.reel(r);
                ASSERT_TRUE(wellFormed(cells)) << "spin " << spin << " reel " << r;
                wildSteps += cells[0].symbol == W ? 1 : 0;
            }
        }
        for (int r = 0; r < 5; ++r) {
            ASSERT_TRUE(landed(h.reel(r), &h.record().slots[static_cast<std::size_t>(r * 3)]))
                << "spin " << spin << " reel " << r;
        }
    }
    EXPECT_GT(wildSteps, 100);
}

INSTANTIATE_TEST_SUITE_P(TenRuns, KesterlyReelsOverManySpins, ::testing::Range(0, 10));

TEST(KesterlyReels, ReelsLandOnTheirTicksAndASecondScatterAddsReeling) {
    struct Case {
        std::vector<int> scatterReels;
        std::vector<int> stopSpinTicks;   // reels without a scatter sound, at their top symbol's entry
        std::vector<int> bonusSlotTicks;  // reels with one, as they reach their places
        std::vector<int> addReelingTicks; // 40 ms after the landings from the second scatter's reel to reel 3
        int stopTick;
    };
    const std::vector<Case> cases = {
        {{}, {21, 27, 33, 39, 45}, {}, {}, 53},
        {{0, 1}, {53, 79, 105}, {23, 29}, {30, 56, 82}, 113},
        {{1, 2}, {21, 59, 85}, {29, 35}, {36, 62}, 93},
        {{0, 3}, {27, 33, 65}, {23, 41}, {42}, 73},
        {{3}, {21, 27, 33, 39, 45}, {}, {}, 53},
        {{2, 4}, {21, 27, 39, 45}, {35}, {}, 53},
        {{0, 1, 2}, {79, 105}, {23, 29, 55}, {30, 56, 82}, 113},
    };
    for (const Case& c : cases) {
        std::string name = "scatters on";
        for (const int r : c.scatterReels) {
            name += " " + std::to_string(r);
        }
        KesterlyHarness h(4000);
        h.open();
        h.scriptSpin(withScatters(c.scatterReels));
        h.send(7);
        if (c.scatterReels.size() >= 3) {
            EXPECT_EQ(h.record().freeGames, 20) << name;
        }
        std::vector<int> stopSpin;
        std::vector<int> bonusSlot;
        std::vector<int> addReeling;
        int stop = 0;
        for (int tick = 1; tick <= 130 && stop == 0; ++tick) {
            const std::size_t mark = h.soundMark();
            h->advance(40);
            for (const std::string& sound : h.startedSince(mark)) {
                if (sound == "SoundStopSpin") {
                    stopSpin.push_back(tick);
                } else if (sound == "SoundKSTBonusSlot") {
                    bonusSlot.push_back(tick);
                } else if (sound == "SoundKSTAddReeling") {
                    addReeling.push_back(tick);
                }
            }
            if (!h.scrolling()) {
                stop = tick;
            }
        }
        EXPECT_EQ(stopSpin, c.stopSpinTicks) << name;
        EXPECT_EQ(bonusSlot, c.bonusSlotTicks) << name;
        EXPECT_EQ(addReeling, c.addReelingTicks) << name;
        EXPECT_EQ(stop, c.stopTick) << name;
        for (int r = 0; r < 5; ++r) {
            EXPECT_TRUE(landed(h.reel(r), &h.record().slots[static_cast<std::size_t>(r * 3)])) << name;
        }
    }
}
