// Noxbury's screen on the whole app: a series from the tile of the lobby in which the trigger's figure walks
// across the reels and leaves, a free spin whose actions come in their order with two collectors swimming
// to their chests and cheering once, a shark that eats a figure, a ship whose release comes after the
// actions that need its figure, a retrigger on the last free spin, and the ship's art that releases in time.
#include "games/feature_bonus/NoxburyGame.h"
#include "games/feature_bonus/NoxburyRules.h"
#include "games/feature_bonus/NoxburySpins.h"
#include "games/nine_line/NineLineHarness.h"
#include "games/template/ScriptedRuntime.h"
#include "shell/AssetRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;
using vx::test::noxburySpin;
using Field = SlotRules::Field;

using Figures = NoxburyProperties::Figures;
constexpr int C = NoxburyRules::CHEST;
constexpr int B = NoxburyRules::BONUS;
constexpr int K = NoxburyRules::SHARK;
constexpr int ID = 17;
constexpr std::int64_t LANDING_MS = 43 * 40;

// The ship on reel 1 row 1 and the island on reel 5 row 0; no line pays.
const Field TRIGGER = fieldOf({{1, B, 2}, {3, 4, 5}, {7, 0, 1}, {2, 3, 4}, {B, 5, 7}});
// Nothing pays wherever a figure stands in row 1 or row 0.
const Field QUIET = fieldOf({{1, 2, 3}, {4, 5, 7}, {5, 7, 4}, {1, 2, 3}, {4, 5, 7}});

struct Harness : NineLineHarness {
    explicit Harness(std::int32_t credits = 3000) : NineLineHarness("Noxbury", ID, credits) {}

    NoxburyGame* noxbury() const { return dynamic_cast<NoxburyGame*>(game()); }
    NoxburyProperties& nox() { return dynamic_cast<NoxburyProperties&>(record()); }
    // The next spins take these fields, each with its chests' multiplier indexes; the first is a paid spin
    // unless a series runs.
    void script(const std::vector<std::pair<Field, std::vector<int>>>& spins) {
        bool freeSpin = record().freeGames > 0;
        std::vector<double> numbers;
        for (const auto& [field, multis] : spins) {
            const std::vector<double> spin = noxburySpin(field, freeSpin, multis);
            numbers.insert(numbers.end(), spin.begin(), spin.end());
            freeSpin = true;
        }
        vx::test::scriptPool(app->runtime().random, numbers);
    }
    // Moves the clock in small steps until `done` holds; false when `limitMs` passes first.
    bool advanceUntil(const std::function<bool()>& done, std::int64_t limitMs = 60000) {
        for (std::int64_t t = 0; t < limitMs; t += 10) {
            if (done()) {
                return true;
            }
            app->advance(10);
        }
        return done();
    }
    int starts(const std::string& sound, std::size_t mark = 0) const {
        int count = 0;
        const auto& entries = app->runtime().sounds.entries();
        for (std::size_t i = mark; i < entries.size(); ++i) {
            count += entries[i].event == "start" && entries[i].libraryName == sound ? 1 : 0;
        }
        return count;
    }
    bool playing(const std::string& sound) const {
        const auto list = app->runtime().sounds.playing();
        return std::find(list.begin(), list.end(), sound) != list.end();
    }
    int figuresOnScreen() const {
        return static_cast<int>(find("cordwicks_mc/cordwicks_layer")->numChildren());
    }
    // Plays the trigger spin with its release, up to the free-games prompt.
    void trigger(const std::vector<std::pair<Field, std::vector<int>>>& freeSpins) {
        std::vector<std::pair<Field, std::vector<int>>> spins{{TRIGGER, {}}};
        spins.insert(spins.end(), freeSpins.begin(), freeSpins.end());
        script(spins);
        send(7);
        app->advance(LANDING_MS + 6600);
        ASSERT_EQ(status(), SlotGame::GS_FREE_GAMES);
    }
};

// Every frame a clip shows, tick by tick, once the recording starts.
struct FrameRecorder {
    std::vector<int> frames;
    void record(const vx::ClipPtr& clip) {
        vx::MovieClip* raw = clip.get();
        clip->onEnterFrame.connect([this, raw] { frames.push_back(raw->currentFrame()); });
    }
    int count(int frame) const { return static_cast<int>(std::count(frames.begin(), frames.end(), frame)); }
    // How often the clip entered the frames from `first` to `last`.
    int entries(int first, int last) const {
        int count = 0;
        bool inside = false;
        for (int frame : frames) {
            const bool now = frame >= first && frame <= last;
            count += now && !inside ? 1 : 0;
            inside = now;
        }
        return count;
    }
    // The frame recorded right after the first `frame`, or -1.
    int after(int frame) const {
        const auto it = std::find(frames.begin(), frames.end(), frame);
        return it == frames.end() || it + 1 == frames.end() ? -1 : *(it + 1);
    }
    // Whether `from` is followed directly by `to` somewhere.
    bool step(int from, int to) const {
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
            if (frames[i] == from && frames[i + 1] == to) {
                return true;
            }
        }
        return false;
    }
};

TEST(NoxburyGame, OpensFromItsTileAndPlaysASeriesInWhichTheFigureWalksAcrossAndLeaves) {
    Harness h;
    for (int tile = 1; tile < 14; ++tile) {
        h.send(6);
    }
    h.send(0);
    ASSERT_NE(h.noxbury(), nullptr);
    EXPECT_EQ(h.terminal().gameId, ID);
    EXPECT_EQ(h.figuresOnScreen(), 0);

    std::vector<std::pair<Field, std::vector<int>>> spins{{TRIGGER, {}}};
    spins.insert(spins.end(), 10, {QUIET, {}});
    h.script(spins);
    h.send(7);
    h->advance(LANDING_MS);
    EXPECT_EQ(h.starts("SoundNXBBonusSlot1"), 1);
    EXPECT_EQ(h.starts("SoundNXBBonusSlot2"), 1);
    EXPECT_EQ(h.record().freeGames, 10);
    EXPECT_EQ(h.record().paid(), 45);
    EXPECT_EQ(h.text("win_action_type_txt"), "BONUS PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "45");
    EXPECT_EQ(h.messageText(), "45 CREDITS WON");
    h->advance(6600);
    // The award has no wait of its own: the prompt takes any code at once.
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(h.frame("message_mc"), SlotGame::MF_FREE_GAMES);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    ASSERT_NE(h.noxbury()->cordwickMc(0), nullptr) << "the ship released its figure onto reel 1";
    EXPECT_EQ(h.noxbury()->cordwickMc(0)->y, 100);

    const std::size_t mark = h->runtime().sounds.entries().size();
    h.send(0);
    ASSERT_NE(h.noxbury(), nullptr) << "code 0 at the prompt starts the first free spin";
    EXPECT_TRUE(h.noxbury()->isWalking());
    EXPECT_EQ(h.nox().cordwicks, (Figures{1, -1, -1, -1})) << "the outcome is fixed before the walk";
    EXPECT_TRUE(h.playing("SoundNXBBonus"));
    EXPECT_TRUE(h.playing("SoundNXBBoatMove"));
    EXPECT_FALSE(h.playing("SoundReeling"));
    const vx::ClipPtr walker = h.noxbury()->cordwickMc(0);
    const vx::ClipPtr reelClip = h.noxbury()->getSlotMc(2, 0);
    h->advance(400);
    EXPECT_NE(reelClip->y, 0) << "the reels turn while the figure walks";
    EXPECT_TRUE(h.noxbury()->isWalking());
    EXPECT_TRUE(h.advanceUntil([&] { return !h.noxbury()->isWalking(); }, 2000));
    EXPECT_EQ(h.noxbury()->cordwickMc(1), walker);
    EXPECT_EQ(walker->x, 114);
    EXPECT_EQ(walker->currentFrame(), 1);
    EXPECT_FALSE(h.playing("SoundNXBBoatMove"));
    EXPECT_EQ(h.starts("SoundNXBBoatMove", mark), 1);

    // Spins 2 to 4 carry it to reel 5; in spin 5 it walks off and is gone.
    for (int spin = 2; spin <= 5; ++spin) {
        const std::string next = std::to_string(spin) + " OF 10 FREE GAMES";
        ASSERT_TRUE(h.advanceUntil([&] { return h.messageText() == next; })) << next;
        ASSERT_TRUE(h.advanceUntil([&] { return !h.noxbury()->isWalking(); }, 2000)) << next;
        if (spin < 5) {
            EXPECT_EQ(h.noxbury()->cordwickMc(spin), walker) << next;
            EXPECT_EQ(walker->x, 114 * spin) << next;
        } else {
            EXPECT_EQ(walker->parent(), nullptr) << "it walked off reel 5";
        }
    }
    EXPECT_EQ(h.figuresOnScreen(), 0);
    EXPECT_EQ(h.nox().cordwicks, NoxburyProperties::NO_FIGURES);

    ASSERT_TRUE(h.advanceUntil([&] { return h.visible("main_bonus_message_mc"); }));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_END);
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "45");
    EXPECT_EQ(h.record().freeGames, 0);
    h->advance(9300);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.frame("message_mc"), SlotGame::MF_TAKE_OR_GAMBLE);
    EXPECT_TRUE(h.playing("SoundWait"));
    EXPECT_FALSE(h.playing("SoundNXBBonus"));
}

// Free spin 1: the ship again on reel 1 row 0 and a chest on reel 2 row 0, between it and the trigger's
// figure on reel 2 row 1; line 4 reads ship, figure, 7 and lines 2 and 8 pay the lone wild of the ship.
const Field TWO_COLLECTORS = fieldOf({{B, 1, 2}, {C, 3, 4}, {5, 4, 7}, {1, 2, 3}, {4, 5, 7}});
// Free spin 2: a shark under the figure that walked onto reel 3 row 1; nothing pays.
const Field SHARK_BITES = fieldOf({{1, 2, 3}, {4, 5, 7}, {5, K, 4}, {1, 2, 3}, {4, 5, 7}});

TEST(NoxburyGame, ActionsComeInOrderWithSwimsToTheChestsOneCheerAndASharkThatEatsAFigure) {
    Harness h;
    h.open();
    h.trigger({{TWO_COLLECTORS, {0, 3}}, {SHARK_BITES, {}}, {QUIET, {}}});
    const std::size_t spinStart = h->runtime().sounds.entries().size();
    h.send(5);
    ASSERT_TRUE(h.advanceUntil([&] { return h.starts("SoundNXBCordwickLeavesShip", spinStart) == 1; }, 5000));
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    EXPECT_EQ(h.messageText(), "1 OF 10 FREE GAMES") << "the ship's action of a free spin has no texts";
    EXPECT_EQ(h.nox().chests, (std::vector<NoxburyProperties::Chest>{{0, 1, 0, 2}, {1, 0, -1, 5}}));
    EXPECT_EQ(h.record().paid(), 45 + 18 + 45 + 2 + 50 + 2);
    EXPECT_FALSE(h.playing("SoundNXBBonus")) << "a presentation with actions stops the music";

    // The ship's action: no texts; its figure stands on reel 1 row 0 before the chests need it.
    h->advance(6000);
    const vx::ClipPtr second = h.noxbury()->cordwickMc(0);
    const vx::ClipPtr first = h.noxbury()->cordwickMc(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second->y, 0);
    FrameRecorder secondFrames;
    FrameRecorder firstFrames;
    secondFrames.record(second);
    firstFrames.record(first);
    const std::size_t mark = h->runtime().sounds.entries().size();
    h->advance(600);
    EXPECT_TRUE(h.playing("SoundNXBCordwickSwim")) << "the released figure swims to the chest on its right";

    ASSERT_TRUE(h.advanceUntil([&] { return h.text("win_action_type_txt") == "CHEST PAYS"; }, 5000));
    EXPECT_EQ(h.text("win_action_paid_txt"), "18");
    EXPECT_EQ(h.messageText(), "18 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(45 + 18));
    EXPECT_FALSE(h.playing("SoundNXBCordwickSwim"));
    EXPECT_EQ(second->currentLabel(), "f2");
    const auto chest = second->childAs<vx::MovieClip>("chest_mc");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->x, 114);
    EXPECT_EQ(chest->currentFrame(), chest->totalFrames());
    EXPECT_EQ(chest->childAs<vx::TextField>("chest_win_txt")->text(), "18");

    // The second chest: the trigger's figure swims up to it, opens it and swims back.
    ASSERT_TRUE(h.advanceUntil([&] { return h.text("win_action_paid_txt") == "45"; }, 10000));
    EXPECT_EQ(h.messageText(), std::to_string(18 + 45) + " CREDITS WON");
    ASSERT_TRUE(h.advanceUntil([&] { return h.text("win_action_type_txt") == "LINE PAYS"; }, 10000));
    EXPECT_TRUE(secondFrames.step(407, 21)) << "the swim out ends on its last frame with the chest";
    EXPECT_TRUE(secondFrames.step(445, 1)) << "the swim back ends on its last frame";
    EXPECT_TRUE(firstFrames.step(179, 21));
    EXPECT_EQ(secondFrames.count(446), 0);
    EXPECT_EQ(firstFrames.count(218), 0);
    EXPECT_EQ(h.starts("SoundNXBChestWin", mark), 2);
    EXPECT_EQ(h.starts("SoundNXBCordwickSwim", mark), 4);

    // Three line actions; both figures cheer at the first only.
    ASSERT_TRUE(h.advanceUntil([&] { return h.messageText() == "2 OF 10 FREE GAMES"; }, 10000));
    // Back on frame 1, the figure starts its cheer at once: the first line action follows.
    EXPECT_GE(firstFrames.after(217), 1);
    EXPECT_LE(firstFrames.after(217), 20);
    EXPECT_EQ(secondFrames.entries(2, 20), 1);
    EXPECT_EQ(firstFrames.entries(2, 20), 1);

    // The next spin: both figures walk with one walk sound, and the shark on reel 3 eats the trigger's one.
    EXPECT_EQ(h.nox().cordwicks, (Figures{0, 1, -1, -1}));
    ASSERT_TRUE(h.advanceUntil([&] { return !h.noxbury()->isWalking(); }, 2000));
    EXPECT_EQ(h.starts("SoundNXBBoatMove", mark), 1);
    EXPECT_EQ(h.noxbury()->cordwickMc(2), first);
    EXPECT_EQ(h.noxbury()->cordwickMc(1), second);
    ASSERT_TRUE(h.advanceUntil([&] { return h.starts("SoundNXBShark", mark) == 1; }, 3000));
    EXPECT_EQ(h.noxbury()->cordwickMc(2), nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(h.figuresOnScreen(), 1);
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    ASSERT_TRUE(h.advanceUntil([&] { return h.messageText() == "3 OF 10 FREE GAMES"; }, 8000));
    EXPECT_EQ(h.nox().cordwicks, (Figures{-1, 0, -1, -1})) << "the eaten figure is gone from the record";
}

// A ship on reel 1 row 1 with a chest beside it, and no figure yet: the chest's collector is the figure
// that the ship releases.
const Field SHIP_AND_CHEST = fieldOf({{1, B, 2}, {3, C, 4}, {5, 7, 0}, {1, 2, 3}, {4, 5, 7}});

TEST(NoxburyGame, AReleaseThatComesLateLeavesTheChestPaidTheCheerSkippedAndLaysItsFigureAtTheEnd) {
    Harness h;
    NoxburyProperties& record = h.nox();
    record.freeGames = 10;
    record.freeGame = 3;
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    // At one frame a second the ship's art needs far longer than its action to release the figure.
    h->loop().setFrameRate(1);
    h.script({{SHIP_AND_CHEST, {0}}, {QUIET, {}}});
    h.send(7);
    h->advance(LANDING_MS + 6600);
    EXPECT_EQ(h.noxbury()->cordwickMc(0), nullptr) << "the release is still under way";
    EXPECT_EQ(h.text("win_action_type_txt"), "CHEST PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "18");
    EXPECT_EQ(h.messageText(), "18 CREDITS WON");
    EXPECT_FALSE(h.playing("SoundNXBCordwickSwim"));
    // The chest, then the lone wild on lines 1, 6 and 7: the cheer finds no figure and the cycle ends.
    ASSERT_TRUE(h.advanceUntil([&] { return h.messageText() == "5 OF 10 FREE GAMES"; }, 10000));
    EXPECT_EQ(h.record().paid(), 18 + 6);
    EXPECT_EQ(h.nox().cordwicks, (Figures{1, -1, -1, -1}));
    ASSERT_NE(h.noxbury()->cordwickMc(0), nullptr) << "the figure was laid when the presentation ended";
    EXPECT_EQ(h.noxbury()->cordwickMc(0)->y, 100);
    EXPECT_TRUE(h.noxbury()->isWalking());
}

TEST(NoxburyGame, AShipAndAnIslandOnTheLastFreeSpinRetriggerTheSeries) {
    Harness h;
    h.record().freeGames = 10;
    h.record().freeGame = 9;
    h.record().setPaid(30);
    h.open();
    h.script({{TRIGGER, {}}, {QUIET, {}}});
    h.send(7);
    h->advance(LANDING_MS);
    EXPECT_EQ(h.record().freeGames, 20);
    EXPECT_EQ(h.record().paid(), 30 + 45 + 2 + 2 + 2);
    EXPECT_EQ(h.text("win_action_type_txt"), "BONUS PAYS");
    ASSERT_TRUE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }, 12000));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);
    ASSERT_NE(h.noxbury()->cordwickMc(0), nullptr);
    h.send(3);
    EXPECT_EQ(h.messageText(), "11 OF 20 FREE GAMES");
    EXPECT_TRUE(h.noxbury()->isWalking());
}

TEST(NoxburyArt, TheShipReleasesItsFigureWellInsideItsActionTime) {
    vx::test::TestRuntime runtime;
    const vx::ClipPtr symbol = AssetRegistry::createClip("NoxburySlot");
    symbol->gotoAndStop(B + 1);
    const auto ship = std::dynamic_pointer_cast<vx::MovieClip>(symbol->childAt(0));
    ASSERT_NE(ship, nullptr);
    const int release = ship->totalFrames() - 2 - ship->frameOfLabel("f1");
    ASSERT_GT(ship->frameOfLabel("f1"), 0);
    EXPECT_LT(release * 1000 / runtime.loop.frameRate(), 6600 / 2);
    // The walk ends on its frame, and every swim lies within the figure's frames.
    const vx::ClipPtr figure = AssetRegistry::createClip("NoxburyCordwick");
    EXPECT_LT(figure->frameOfLabel("f3"), NoxburyGame::BOAT_MOVING_LAST_FRAME);
    EXPECT_EQ(figure->totalFrames(), NoxburyGame::cordwickSwimsToBoatLastFrame.back());
}

} // namespace
