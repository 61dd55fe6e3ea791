// The template on its own, through a game that exists only here and is nothing but values: five reels on
// nine lines with free games, and three reels on five fixed lines. It plays, it refuses to open on an asset
// its values name but the library lacks, and its dispatcher takes a game's changed rows.
#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotGame.h"
#include "games/template/SlotGameHarness.h"
#include "shell/AssetRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;

// Adds no behaviour to SlotRules: a trial design differs from another solely in the title and the
// tables handed up to the base.
class TrialRules final : public SlotRules {
public:
    TrialRules(std::string title, Tables tables) : SlotRules(std::move(title), std::move(tables)) {}
};

const SlotRules& fiveReelRules() {
    // Built on the first call and kept until the program ends. Records, screens and lambdas hold
    // plain references to these rules, so they must outlive every harness.
    static const TrialRules rules("Trial", SlotRules::referenceTables());
    return rules;
}

// Eight symbols, three of a kind paying, the five lines of a three-by-three field; no wild, no scatter.
const SlotRules& threeReelRules() {
    // The tables are filled by a lambda that is called on the spot, so the static is initialised
    // once from a finished value.
    static const TrialRules rules("TrialThree", [] {
        SlotRules::Tables t;
        t.reels = 3;
        // Eight entries, one for each of symbols 0 to 7, as payTable has eight rows; the two must
        // keep the same length.
        t.distributionArray = {12, 11, 10, 9, 8, 7, 6, 5};
        t.payTable = {{0, 0, 5},  {0, 0, 10}, {0, 0, 15}, {0, 0, 20},
                      {0, 0, 30}, {0, 0, 40}, {0, 0, 60}, {0, 0, 100}};
        t.payLines = {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {0, 1, 2}, {2, 1, 0}};
        return t;
    }());
    return rules;
}

class TrialRecord final : public GameProperties {
public:
    TrialRecord(std::function<void()> onSave, const SlotRules& rules)
        : GameProperties(std::move(onSave), 1, rules.drawNullSlots()) {
        // Five lines are below nine, so the three-reel record is pinned at 5, in step with
        // selectableLines being false in its config. The spin test relies on this when it expects
        // the record to hold all lines of the rules.
        if (rules.allLines() < 9) {
            lines.pin(rules.allLines());
        }
    }
};

// A change of the dispatcher's rows: a replaced or added row counts its presses, a removed row is gone.
struct RowChange {
    int status;
    int code;
    // When true, controlRows passes an empty handler for this status and code, which takes the row
    // out.
    bool remove;
};

// A SlotGame whose one override edits the dispatcher's rows. _changes is initialised after the
// base, and a virtual call made inside the base constructor would not reach the override, so the
// changes can take effect only once the object is fully constructed.
class TrialGame final : public SlotGame {
public:
    TrialGame(GameClient& shell, const SlotRules& rules, GameProperties& record, Config config,
              std::vector<RowChange> changes = {})
        : SlotGame(shell, rules, record, std::move(config)), _changes(std::move(changes)) {}

    std::vector<int> changedPresses; // the codes that reached a changed row

protected:
    // Starts from the template's own rows, so a code not listed in _changes keeps its normal
    // handler. Changes apply in list order and a later one for the same status and code wins:
    // removing CODE_MAX_BET and then adding it leaves a counting row.
    ControlRows controlRows() override {
        ControlRows rows = SlotGame::controlRows();
        for (const RowChange& change : _changes) {
            // The handler captures this, so the rows must not be called after the game is gone.
            std::function<void(int)> counted = [this](int code) { changedPresses.push_back(code); };
            // In the conditional, nullptr becomes an empty std::function, which is how a removal
            // is expressed.
            setControl(rows, change.status, change.code, change.remove ? nullptr : counted);
        }
        return rows;
    }

private:
    std::vector<RowChange> _changes;
};

struct Design {
    // Also becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    std::string name;
    int id;
    // Kept as a function, as config is: the tables are built when a test first asks for them, not
    // while the global designs are initialised, and each call of config gives a fresh value to
    // alter.
    const SlotRules& (*rules)();
    SlotGame::Config (*config)();
    // A field is listed reel by reel, three cells from top to bottom, so cell r of reel n is at
    // index 3 * n + r.
    SlotRules::Field quiet; // pays nothing on any line
    SlotRules::Field win;   // pays on a line
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Design& d) {
    return out << d.name;
}

SlotGame::Config fiveReelConfig() {
    SlotGame::Config c = SlotGame::referenceConfig();
    c.title = "Trial";
    // Goes into the names of the free games' sounds: "TRL" leads to SoundTRLBonusSlot1, so a short
    // form without such sounds in the library keeps the page from opening.
    c.shortForm = "TRL";
    c.infoPagesClass = {"TrialPayTable"};
    return c;
}

SlotGame::Config threeReelConfig() {
    SlotGame::Config c = SlotGame::referenceConfig();
    c.title = "TrialThree";
    c.shortForm = "TRL";
    c.stopScrollingArray = {1, 4, 7};
    // Matches the record, whose line count is pinned at all five lines.
    c.selectableLines = false;
    c.lineMarkClass = "CrimblyLines";
    c.infoPagesClass = {"TrialThreePayTable"};
    return c;
}

// The winning field has symbol 0 in the top cell of the first three reels (indices 0, 3 and 6),
// then 3 and 4 in the top cells of the last two.
const Design FIVE_REELS{"FiveReelsNineLines",   90,
                        fiveReelRules,          fiveReelConfig,
                        vx::test::quietField(), {0, 3, 1, 0, 4, 2, 0, 5, 6, 3, 7, 8, 4, 9, 10}};
// The winning field puts symbol 2 in the middle of all three reels (indices 1, 4 and 7), which is
// line {1, 1, 1}; row 2 of the pay table gives 15 for three. The other four lines read 3-4-6,
// 1-5-7, 3-2-7 and 1-2-6 and pay nothing.
const Design THREE_REELS{
    "ThreeReelsFiveLines",      91, threeReelRules, threeReelConfig, {0, 1, 2, 3, 4, 5, 6, 7, 0},
    {3, 2, 1, 4, 2, 5, 6, 2, 7}};

// The catalog's terminal with the trial game beside it under `design.id`, its record built after the
// catalog's.
class TrialHarness {
public:
    // The design is kept by reference and must outlive the harness; the global designs do.
    explicit TrialHarness(const Design& design, SlotGame::Config config, std::vector<RowChange> changes = {})
        : _design(design) {
        AppHarness::Options options;
        options.terminalData = vx::test::recordAt(1000, 88);
        GameCatalog::addTo(options.screens);
        const SlotRules& rules = design.rules();
        options.screens.records.emplace_back(design.id, [&rules](GameRecord::SaveHandler onSave) {
            return std::make_unique<TrialRecord>(std::move(onSave), rules);
        });
        // This runs when the game is opened, after the constructor's locals are gone. The id,
        // config and changes are therefore copied in, while rules may be captured by reference
        // because it names a static object.
        options.screens.addGame(design.id, [&rules, id = design.id, config, changes](GameClient& shell) {
            auto screen = std::make_shared<TrialGame>(shell, rules, GameProperties::of(shell.terminal(), id),
                                                      config, changes);
            // A second step after the constructor. It throws when an asset is missing, and then no
            // page is handed back.
            screen->construct();
            return PageLoader::Page::of(screen);
        });
        app = std::make_unique<AppHarness>(std::move(options));
    }
    explicit TrialHarness(const Design& design) : TrialHarness(design, design.config()) {}

    void open() { app->shell().initGame(_design.id); }
    // Null when the page on show is not the trial game. The page owns the object, so the pointer
    // should be fetched again after a page change.
    TrialGame* game() const { return dynamic_cast<TrialGame*>(app->page().get()); }
    // -99 means that no trial game is on show, which lets a test compare the status without
    // checking for null first.
    int status() const { return game() ? game()->gameStatus() : -99; }
    GameProperties& record() const { return GameProperties::of(app->shell().terminal(), _design.id); }
    std::int32_t credits() const { return app->shell().terminal().credits(); }

    // Presses `code` and runs the clock until the screen waits for a code again.
    bool press(int code) {
        // False here means the press itself was refused. True from the whole method does not prove
        // that the code did anything: a code without a row leaves the screen waiting and returns
        // at once.
        if (!app->press(code)) {
            return false;
        }
        // At most 2000 steps of 40 ms, so 80 seconds of simulated time, before the screen counts
        // as stuck and the result is false.
        for (int step = 0; step < 2000; ++step) {
            // Both conditions are needed: the game may have left its busy state while something
            // still blocks the controls.
            if (status() != SlotGame::GS_BUSY && app->shell().inputInterface().ctrlBlocking().empty()) {
                return true;
            }
            app->advance(40);
        }
        return false;
    }
    bool spin(const SlotRules::Field& field) {
        // The random values must be queued before the press, because the spin started by
        // CODE_START draws its result from them.
        vx::test::scriptPool(app->runtime().random, vx::test::spinOf(_design.rules(), field));
        return press(SlotGame::CODE_START);
    }

    std::unique_ptr<AppHarness> app;

private:
    const Design& _design;
};

class TrialDesigns : public ::testing::TestWithParam<Design> {};

// Runs once for each design: a losing spin, a winning spin, the taking of the win, then the
// pay-table page from the idle state.
TEST_P(TrialDesigns, ASpinChargesItsLinesAndALineWinIsPaidAndTaken) {
    const Design& d = GetParam();
    const SlotRules& rules = d.rules();
    // Guards the test data: if the quiet field paid, the charge checked below would be mixed with
    // a win.
    ASSERT_EQ(rules.fieldWin(d.quiet, rules.allLines()), 0);
    TrialHarness h(d);
    h.open();
    ASSERT_NE(h.game(), nullptr);
    ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
    const int bet = h.record().betPerLine;
    const int lines = h.record().lines;
    EXPECT_EQ(lines, rules.allLines());

    const std::int32_t start = h.credits();
    ASSERT_TRUE(h.spin(d.quiet));
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    // Credits are counted in tenths of a bet unit: five lines at a bet of 1 cost 50.
    EXPECT_EQ(h.credits(), start - bet * lines * 10);
    // Frames count from 1 and symbols from 0, so symbol 0 shows as frame 1. Row 2 of the last reel
    // is the last cell of the field.
    EXPECT_EQ(h.game()->getSlotMc(rules.reels() - 1, 2)->currentFrame(), d.quiet.back() + 1)
        << "the last reel landed on the result";

    const int pays = rules.fieldWin(d.win, lines);
    ASSERT_GT(pays, 0);
    ASSERT_TRUE(h.spin(d.win));
    ASSERT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.record().paid(), pays * bet);
    // Read after the winning spin has been charged, so the difference below is the win alone. On
    // three reels that is 15 * bet * 10.
    const std::int32_t beforeTake = h.credits();
    // In the win state the start code takes the win instead of starting another spin.
    ASSERT_TRUE(h.press(SlotGame::CODE_START));
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.credits(), beforeTake + pays * bet * 10);

    ASSERT_TRUE(h.press(SlotGame::CODE_INFO));
    EXPECT_EQ(h.status(), SlotGame::GS_INFO) << "the pay-table page opens";
}

INSTANTIATE_TEST_SUITE_P(Template, TrialDesigns, ::testing::Values(FIVE_REELS, THREE_REELS),
                         [](const ::testing::TestParamInfo<Design>& tested) { return tested.param.name; });

// Each case breaks one value of a working config. Some fields hold a sound's name without its
// "Sound" prefix, such as addScrollSound, while bonusMusic holds the full name, so the expected
// missing name is spelled out in each case.
TEST(TrialGame, AnAssetTheValuesNameButTheLibraryLacksStopsThePageFromOpening) {
    struct Case {
        std::string what;
        std::function<void(SlotGame::Config&)> change;
        std::string missing;
    };
    const std::vector<Case> cases = {
        {"a pay-table page", [](SlotGame::Config& c) { c.infoPagesClass.push_back("TrialRules"); },
         "TrialRules"},
        {"a line mark", [](SlotGame::Config& c) { c.lineMarkClass = "TrialLines"; }, "TrialLines"},
        {"an added-reeling sound", [](SlotGame::Config& c) { c.addScrollSound = "TRLAddReeling"; },
         "SoundTRLAddReeling"},
        {"a combination sound", [](SlotGame::Config& c) { c.combsSounds.push_back("TRLSlot9"); },
         "SoundTRLSlot9"},
        {"the bonus music", [](SlotGame::Config& c) { c.bonusMusic = "SoundTRLBonus"; }, "SoundTRLBonus"},
        {"a scatter landing sound", [](SlotGame::Config& c) { c.scatterLandingSound = "TRLBonusSlot"; },
         "SoundTRLBonusSlot"},
        {"the free games' sounds of another short form", [](SlotGame::Config& c) { c.shortForm = "TRX"; },
         "SoundTRXBonusSlot1"},
        {"a sound asked for as a clip", [](SlotGame::Config& c) { c.infoPagesClass = {"SoundBet"}; },
         "SoundBet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotGame::Config config = fiveReelConfig();
        c.change(config);
        // This harness is not opened; it lends its shell and record to a screen built by hand, so
        // that the exception from construct can be caught here.
        TrialHarness h(FIVE_REELS);
        TrialGame screen(h.app->shell(), fiveReelRules(), h.record(), config);
        try {
            screen.construct();
            ADD_FAILURE() << "the page opened without " << c.missing;
        } catch (const vx::AssetError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("Trial"));
            // The quotes make the whole name match: "SoundTRLBonus" is not satisfied by a longer
            // name that starts the same way.
            EXPECT_THAT(error.what(), ::testing::HasSubstr("\"" + c.missing + "\""));
        }
        // The assets must be checked before the first child is added, or a failed opening would
        // leave a half-built screen.
        EXPECT_EQ(screen.numChildren(), 0) << "nothing of the screen was built";
    }
    // The unchanged values name only what the library holds.
    TrialHarness h(FIVE_REELS);
    h.open();
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
}

TEST(TrialGame, AGameChangesTheDispatchersRowsOneByOne) {
    const std::vector<RowChange> changes = {
        {SlotGame::GS_IDLE, SlotGame::CODE_BET, false},    // replaced
        {SlotGame::GS_IDLE, SlotGame::CODE_INFO, true},    // removed
        {SlotGame::GS_IDLE, SlotGame::CODE_MAX_BET, true}, // removed, then added again below
        {SlotGame::GS_IDLE, SlotGame::CODE_MAX_BET, false},
    };
    TrialHarness h(FIVE_REELS, fiveReelConfig(), changes);
    h.open();
    const int bet = h.record().betPerLine;
    ASSERT_TRUE(h.press(SlotGame::CODE_BET));
    // The press is still accepted though its row is gone; the missing effect shows in the list and
    // the status below.
    ASSERT_TRUE(h.press(SlotGame::CODE_INFO));
    ASSERT_TRUE(h.press(SlotGame::CODE_MAX_BET));
    EXPECT_EQ(h.game()->changedPresses, (std::vector<int>{SlotGame::CODE_BET, SlotGame::CODE_MAX_BET}));
    EXPECT_EQ(h.record().betPerLine, bet) << "the replaced row no longer sets the bet";
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE) << "no pay-table page without its row";
    // The rows left alone work as before.
    ASSERT_TRUE(h.spin(FIVE_REELS.quiet));
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.record().slots, FIVE_REELS.quiet);
}

// The free-games settings on the trial game's series: a paid spin with three scatters, its prompt closed,
// and the first free spin landed.
TEST(TrialGame, TheFreeGamesSettingsShapeTheSeries) {
    struct Case {
        std::string what;
        std::function<void(SlotGame::Config&)> change;
        // An empty list means that the order of the award sounds is not checked in that case.
        std::vector<std::string> awardSounds; // started from the trigger spin to the prompt, in order
        std::string absentFromAward;          // never started then; "" for no such check
        bool musicAfterTheFreeSpin;           // SoundTRLBonusMusic still plays once the free spin landed
    };
    // Declared before the cases because their lambdas refer to it.
    const std::string music = "SoundTRLBonusMusic";
    const std::vector<Case> cases = {
        {"the template's course",
         [](SlotGame::Config&) {},
         {"SoundTRLBonusSlot1", "SoundTRLBonusSlot2", "SoundTRLBonusSlot3", "SoundTRLBonusStart"},
         "",
         false},
        {"one landing sound for every scatter reel",
         [](SlotGame::Config& c) { c.scatterLandingSound = "TRLBonusSlot5"; },
         {"SoundTRLBonusSlot5", "SoundTRLBonusSlot5", "SoundTRLBonusSlot5", "SoundTRLBonusStart"},
         "SoundTRLBonusSlot1",
         false},
        {"no award sound",
         [](SlotGame::Config& c) { c.bonusAwardSound = false; },
         {"SoundTRLBonusSlot1", "SoundTRLBonusSlot2", "SoundTRLBonusSlot3"},
         "SoundTRLBonusStart",
         false},
        {"music that the reels end", [&music](SlotGame::Config& c) { c.bonusMusic = music; }, {}, "", false},
        {"music through the free spins",
         [&music](SlotGame::Config& c) {
             c.bonusMusic = music;
             c.freeSpinsKeepMusic = true;
         },
         {},
         "",
         true},
    };
    // Symbol 12 lies in the top cell of reels 0, 2 and 4 (indices 0, 6 and 12). The three scatters
    // land on three different reels, hence three landing sounds before the award sound.
    const SlotRules::Field scatters = {12, 1, 2, 3, 4, 5, 12, 7, 8, 1, 2, 0, 12, 5, 3};
    auto playing = [&music](AppHarness& app) {
        const std::vector<std::string> now = app.runtime().sounds.playing();
        return std::find(now.begin(), now.end(), music) != now.end();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotGame::Config config = fiveReelConfig();
        c.change(config);
        TrialHarness h(FIVE_REELS, config);
        h.open();
        // The length of the sound log before the spin; what was started while the game opened is
        // left out.
        const std::size_t mark = h.app->runtime().sounds.entries().size();
        ASSERT_TRUE(h.spin(scatters));
        ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
        std::vector<std::string> award;
        for (const auto& [at, sound] : h.app->soundStartsAfter(mark, 0)) {
            // Sounds shared with other games, such as the reel sound, are dropped so that the list
            // holds the game's own sounds in order.
            if (sound.find("TRL") != std::string::npos) {
                award.push_back(sound);
            }
            EXPECT_NE(sound, c.absentFromAward);
        }
        if (!c.awardSounds.empty()) {
            EXPECT_EQ(award, c.awardSounds);
        }

        const std::size_t prompt = h.app->runtime().sounds.entries().size();
        // Pressed through the app and not through the harness's press, which would run the clock
        // on until the screen waits again. The sounds started at the beginning of the free spin
        // must be read before it lands.
        ASSERT_TRUE(h.app->press(SlotGame::CODE_EXIT));
        const auto started = h.app->soundStartsAfter(prompt, 0);
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started.front().second, config.bonusMusic.empty() ? "SoundReeling" : config.bonusMusic);
        const bool reeling = std::any_of(started.begin(), started.end(),
                                         [](const auto& start) { return start.second == "SoundReeling"; });
        // With freeSpinsKeepMusic the music takes the place of the reel sound; otherwise the reel
        // sound starts even when there is bonus music.
        EXPECT_EQ(reeling, !config.freeSpinsKeepMusic) << "the free spin's reel sound";
        // Takes the first free spin to its landing, the moment at which music that is not kept
        // must have ended.
        h.app->advance(vx::test::SlotGameHarness::LANDING_MS);
        EXPECT_EQ(h.record().freeGame, 1);
        EXPECT_EQ(playing(*h.app), c.musicAfterTheFreeSpin) << "the free spin landed";
    }
}

} // namespace
