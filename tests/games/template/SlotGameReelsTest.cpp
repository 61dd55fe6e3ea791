// The template's reels under another game's configuration: the added reeling after the second scatter, with
// one landing sound for every scatter reel, as the game with id 5 has them.
#include "games/nine_line/FelgardeRules.h"
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

constexpr int SCATTER = 12;
// Must match the key the game holds in ctrlBlocking() while its reels turn: with another name
// runReels would find no block and report it lifted at step 1.
constexpr const char* BLOCK = "FelgardeScrolling";

class FelgardeReelsGame final : public SlotGame {
public:
    // Only what the added reeling needs differs from the reference configuration. The sound is
    // named without the "Sound" prefix that its library entry and the sound log carry.
    static Config reelsConfig() {
        Config c = MariviqueGame::referenceConfig();
        c.title = "Felgarde";
        c.shortForm = "FLG";
        c.stopScrollingAdd = 7;
        c.addScrollSound = "FLGAddReeling";
        return c;
    }

    explicit FelgardeReelsGame(GameClient& shell)
        : SlotGame(shell, FelgardeRules::instance(), GameProperties::of(shell.terminal(), 5), reelsConfig()) {
        // Called from this final class because virtual calls made during SlotGame's own
        // constructor would not reach the override below.
        construct();
    }

protected:
    std::string scatterLandingSound(int) const override { return "FLGBonusSlot"; }
};

// The library with whatever this game's screen, symbols and sounds it still lacks, borrowed from the
// reference game's.
vx::AssetLibrary& libraryWithFelgarde() {
    // Built once, on first use, and kept until the process ends, so the pointer a test hands to
    // the runtime stays valid.
    static vx::AssetLibrary library = [] {
        namespace fs = std::filesystem;
        const vx::AssetLibrary real(vx::AssetLibrary::defaultDir());
        // The process id keeps test processes running side by side out of each other's directory;
        // a leftover under the same id is cleared first.
        const fs::path dir = fs::temp_directory_path() / ("vantorix-reels-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(vx::AssetLibrary::defaultDir(), dir / "library", fs::copy_options::recursive);
        const std::vector<std::pair<std::string, std::string>> borrowed{
            {"FelgardeGame", R"({"base": "MariviqueGame"})"},
            {"FelgardeSlot", R"({"base": "MariviqueSlot"})"},
            {"SoundFLGBonusSlot", R"({"type": "sound", "length": 300})"},
            {"SoundFLGAddReeling", R"({"type": "sound", "length": 300})"},
        };
        std::ofstream extra(dir / "extra.json");
        extra << "{";
        // Stays empty until an entry is written, so skipped names leave no stray comma; with
        // nothing to borrow the file is just {}.
        const char* separator = "";
        for (const auto& [name, entry] : borrowed) {
            if (!real.has(name)) {
                extra << separator << "\"" << name << "\": " << entry;
                separator = ", ";
            }
        }
        extra << "}";
        // Flushes the entries to disk before the library reads the directory.
        extra.close();
        vx::AssetLibrary made(dir);
        fs::remove_all(dir);
        return made;
    }();
    return library;
}

// Reels count from 0, steps of 40 ms from 1; `end` is the first step after which the scrolling
// block is gone.
struct AddedReelingCase {
    std::string name;
    std::vector<int> scatterReels;
    std::vector<int> landingSteps;
    std::vector<int> addedReelingSteps;
    std::vector<int> stopSteps;
    int end;
};

std::ostream& operator<<(std::ostream& out, const AddedReelingCase& c) {
    return out << c.name;
}

class SlotGameAddedReeling : public ::testing::TestWithParam<AddedReelingCase> {};

TEST_P(SlotGameAddedReeling, TheReelsAfterTheSecondScatterSpinLongerWithTheirSound) {
    const AddedReelingCase& c = GetParam();
    SlotGameHarness h(10000, 88, [](GameClient::Screens& s) { s.addGame<FelgardeReelsGame>(5); });
    // Has to precede initGame, so that the game's screen is built with the borrowed entries in
    // place.
    h->runtime().runtime.assets = &libraryWithFelgarde();
    h->shell().initGame(5);
    ASSERT_NE(h.game(), nullptr);

    SlotRules::Field field = vx::test::quietField();
    for (int reel : c.scatterReels) {
        // Row 1 of the reel, the middle cell: reel 3 gives index 10.
        field[static_cast<std::size_t>(reel * 3 + 1)] = SCATTER;
    }
    vx::test::scriptPool(h->runtime().random, vx::test::spinOf(FelgardeRules::instance(), field));
    h.send(7);
    // The outcome is already drawn when the key is sent; a script out of step would make the
    // timings below meaningless.
    ASSERT_EQ(h.game()->record().slots, field);

    // 90 steps outlast the longest case, which ends at 85.
    const SlotGameHarness::Steps steps = h.runReels(90, BLOCK);
    EXPECT_EQ(SlotGameHarness::stepsOf(steps, "SoundFLGBonusSlot"), c.landingSteps);
    EXPECT_EQ(SlotGameHarness::stepsOf(steps, "SoundFLGAddReeling"), c.addedReelingSteps);
    EXPECT_EQ(SlotGameHarness::stepsOf(steps, "SoundStopSpin"), c.stopSteps);
    EXPECT_EQ(steps.blockLifted, c.end);
    EXPECT_EQ(h.visibleCells(), field);
}

// Undelayed, reel r stops at step 11 + 6r and the block lifts at 43. A scatter's landing sound
// comes two steps after its stop and replaces the stop sound, but only while three scatters are
// still possible. Each reel after the second scatter adds 14 steps: in OnReelTwo the last three
// stop at 37, 57 and 77 instead of 23, 29 and 35, and the end moves to 43 + 3 × 14 = 85.
INSTANTIATE_TEST_SUITE_P(
    SecondScatter, SlotGameAddedReeling,
    ::testing::Values(AddedReelingCase{"OnReelTwo", {0, 1}, {13, 19}, {20, 40, 60}, {37, 57, 77}, 85},
                      AddedReelingCase{
                          "OnReelsTwoThenThree", {0, 1, 2}, {13, 19, 39}, {20, 40, 60}, {57, 77}, 85},
                      AddedReelingCase{"OnReelThree", {0, 2}, {13, 25}, {26, 46}, {17, 43, 63}, 71},
                      AddedReelingCase{"OnReelFour", {0, 3}, {13, 31}, {32}, {17, 23, 49}, 57},
                      AddedReelingCase{"OnReelFive", {0, 4}, {13}, {}, {17, 23, 29, 35}, 43},
                      AddedReelingCase{"OnReelsFourAndFiveOnly", {3, 4}, {}, {}, {11, 17, 23, 29, 35}, 43}),
    [](const ::testing::TestParamInfo<AddedReelingCase>& tested) { return tested.param.name; });

} // namespace
