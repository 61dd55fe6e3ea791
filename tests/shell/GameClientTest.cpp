// The shell on the virtual clock: its layout for several displays, the control buttons in their slots, the
// first page, what a page change releases and keeps, the guide marks and the message box.
#include "shell/GameClient.h"

#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "platform/Runtime.h"
#include "platform/SoundLog.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"
#include "support/AppHarness.h"
#include "support/TextFit.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;

// What the page change left for the page being built, as that page's constructor found it.
struct Found {
    std::vector<int> mask;
    bool blocked = false;
    std::vector<std::string> sounding;
    // Counted while this page is still being constructed and not yet in the frame, so 0 means the
    // old page is already out.
    std::size_t pagesInFrame = 0;
    int gameId = -1;
};

// Everything the tests learn from their pages.
struct Journal {
    std::vector<std::string> built;      // "kind:page" in building order
    std::vector<Found> found;            // one per page built
    std::map<std::string, int> hookRuns; // "credits", "currency", "denomination" of the page's own hooks
    int pageHelpRuns = 0;
    int timerRuns = 0;
    std::vector<int> codes;
    std::vector<std::string> afterLeaving; // what a page's own code saw after it had opened another page
};

// A page that takes every resource a page can take: display hooks, listener, mask, a repeating timer, a
// block and two sounds, and on code 0 leaves for the lobby from inside its own dispatcher.
class GreedyPage : public vx::DisplayObject {
public:
    // The order inside matters: the shell is read and written to the journal first, and only then
    // does the page take its own mask, timer and sounds. Taken earlier, they would show up in
    // Found as leftovers of the previous page.
    GreedyPage(GameClient& holder, Journal& journal, std::string what, bool withHelp)
        : _holder(holder), _journal(journal), _what(std::move(what)), _withHelp(withHelp) {
        name = "greedy_mc";
        vx::Shape face;
        face.rect = {0, 0, 640, 480};
        face.fill = 0xFF203040;
        graphics.push_back(face);

        InputInterface& input = holder.inputInterface();
        Found found;
        found.mask = input.ctrlBtnsEnabled();
        found.blocked = !input.ctrlBlocking().empty();
        found.sounding = journalSounds();
        found.pagesInFrame = holder.pageFrame()->numChildren();
        found.gameId = holder.terminal().gameId;
        journal.found.push_back(found);
        journal.built.push_back(_what);

        // The hooks capture the journal and not this, so one that outlived its page would still
        // add to hookRuns, where a test can see it, without touching a destroyed page.
        holder.showCredits = [&journal] { ++journal.hookRuns["credits"]; };
        holder.showCurrency = [&journal] { ++journal.hookRuns["currency"]; };
        holder.showDenomination = [&journal] { ++journal.hookRuns["denomination"]; };
        // This one does capture this. A page change leaves the listener installed but turns every
        // code off, so nothing calls it once its page is gone.
        input.ctrlInputListener = [this](int code) { onCode(code); };
        // Codes 0, 7 and 17 are on: a short press of button 0, and both a short and a long press
        // of button 7.
        input.setCtrlBtnsEnabled({1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
        // A name of its own, so that only clearing, not replacing, stops the old page's timer.
        holder.intervalsHolder().addInterval(_what + "Tick", 40, [&journal] { ++journal.timerRuns; });

        auto loop = std::make_shared<vx::SoundDef>();
        loop->name = "SoundGreedyLoop";
        loop->lengthMs = 500;
        SoundManager::initBackgroundSound(loop);
        // It outlasts the waits in these tests, so its absence after a page change means it was
        // stopped and did not simply end.
        auto once = std::make_shared<vx::SoundDef>();
        once->name = "SoundGreedyOnce";
        once->lengthMs = 60000;
        SoundManager::initSimpleSound(once);
    }

    void updateHelp() {
        if (_withHelp) {
            ++_journal.pageHelpRuns;
        }
    }

    static std::vector<std::string> journalSounds();

private:
    // Code 0 replaces the page from inside the page's own listener. initGameSelector builds the
    // lobby before it returns, so the lines after it run on a page that is already off the screen,
    // and they still use _what, _holder and _journal. The shell must therefore keep the old page
    // alive until this call has unwound.
    void onCode(int code) {
        _journal.codes.push_back(code);
        if (code == 0) {
            _holder.inputInterface().setCtrlBlocking("click", true);
            _holder.initGameSelector();
            // The screen is gone but this object, its fields and the shell are still there.
            _journal.afterLeaving.push_back(_what + " still " +
                                            (weak_from_this().expired() ? "gone" : "alive"));
            _holder.inputInterface().setCtrlBlocking("click", false);
        }
    }

    GameClient& _holder;
    Journal& _journal;
    std::string _what;
    bool _withHelp;
};

// Reads the sound log of the current runtime, so an app must exist. With another kind of audio, or
// none, the cast gives null and the list is empty, just as in silence.
std::vector<std::string> GreedyPage::journalSounds() {
    auto* log = dynamic_cast<vx::SoundLog*>(vx::Runtime::current().audio);
    return log ? log->playing() : std::vector<std::string>{};
}

// Builders for the shell to call when a page is opened. They hold the journal by reference, so it
// must outlive the app. Only game 1 is registered: other ids exercise the path where no page can
// be built. The lobby and panel pages count help updates, the game page does not.
GameClient::Screens greedyScreens(Journal& journal) {
    GameClient::Screens screens;
    screens.lobby = [&journal](GameClient& holder) {
        return PageLoader::Page::of(std::make_shared<GreedyPage>(holder, journal, "lobby", true));
    };
    screens.controlPanel = [&journal](GameClient& holder, int page) {
        return PageLoader::Page::of(
            std::make_shared<GreedyPage>(holder, journal, "panel:" + std::to_string(page), true));
    };
    screens.games[1] = [&journal](GameClient& holder) {
        return PageLoader::Page::of(std::make_shared<GreedyPage>(holder, journal, "game:1", false));
    };
    return screens;
}

// A record with 3000 credits. A stored record brings passwords along, so the app goes to the lobby
// instead of the password page.
const std::string LOBBY_RECORD = AppHarness::storedRecord(3000, Terminal::HS_REFILL_BALANCE);

class Shell : public ::testing::Test {
protected:
    // Declared before app so that it is destroyed after it: the pages' hooks and timers and the
    // page builders hold references to it.
    Journal journal;
    std::unique_ptr<AppHarness> app;

    // May be called again within a test to start over with another record or display size. Passing
    // std::nullopt means no record at all, a first start; leaving the argument out means
    // LOBBY_RECORD. The journal is not cleared, so its counts carry over.
    void start(std::optional<std::string> record = LOBBY_RECORD, int width = 1280, int height = 720) {
        AppHarness::Options options;
        options.width = width;
        options.height = height;
        options.terminalData = std::move(record);
        options.screens = greedyScreens(journal);
        // The old app goes first. The assignment alone would construct the new harness while the
        // old one still existed, and both would be alive at once.
        app.reset();
        app = std::make_unique<AppHarness>(std::move(options));
    }

    GameClient& shell() { return app->shell(); }
    bool bor1() { return app->visible("game_client_mc/buttons_right_mc/bor1_mc"); }
    bool bor2() { return app->visible("game_client_mc/buttons_right_mc/bor2_mc"); }
};

// Worked for 1280 x 720: the scale is 720 / 480 = 1.5, so the display is 853.33 drawn units wide
// and 661 remain between the columns. The left column sits at 11, the screen at 11 + 96 = 107, the
// right column at 107 + 640 = 747 and the backgrounds at 11 - 200 = -189 and 747 + 96 = 843. From
// -189 to 843 + 200 is 1232 units, times 1.5 gives the shell width of 1848.
TEST_F(Shell, TheLayoutFollowsTheDisplay) {
    struct Row {
        int width, height;
        double screenX, screenY, screenWidth, screenHeight;
        double leftX, rightX, bgLeftX, bgRightX;
        // In display pixels, unlike the fields above, and with the backgrounds included, so it
        // exceeds the display width in every row.
        double shellWidth;
    };
    // Drawn: h 480, columns 96 wide, backgrounds 200 wide, the screen 640 x 480.
    const std::vector<Row> rows = {
        // 16:9: wider than 4:3, so the screen fills the height; (661 - 640) / 2 = 10.5 rounds up to 11.
        {1280, 720, 107, 0, 640, 480, 11, 747, -189, 843, 1848},
        // The room between the columns exactly 4:3 (832 - 192 = 640 wide, 480 / 640 = 0.75).
        {832, 480, 96, 0, 640, 480, 0, 736, -200, 832, 1232},
        {1248, 720, 96, 0, 640, 480, 0, 736, -200, 832, 1848},
        // 4:3: the room is narrower than 4:3, the screen fills its width and is centred vertically.
        {1024, 768, 96, 72, 448, 336, 0, 544, -200, 640, 1664},
        // 5:4: 306 high, 87 above; the shell's width is rounded down (2133.33).
        {1280, 1024, 96, 87, 408, 306, 0, 504, -200, 600, 2133},
        // 20:9: (875 - 640) / 2 = 117.5 rounds up to 118.
        {2400, 1080, 214, 0, 640, 480, 118, 854, -82, 950, 2772},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        start(LOBBY_RECORD, row.width, row.height);
        GameClient& s = shell();
        EXPECT_EQ(s.screen()->x, row.screenX);
        EXPECT_EQ(s.screen()->y, row.screenY);
        EXPECT_DOUBLE_EQ(s.screen()->width(), row.screenWidth);
        EXPECT_DOUBLE_EQ(s.screen()->height(), row.screenHeight);
        EXPECT_EQ(s.find("buttons_left_mc")->x, row.leftX);
        EXPECT_EQ(s.find("buttons_right_mc")->x, row.rightX);
        EXPECT_EQ(s.find("bgleft_mc")->x, row.bgLeftX);
        EXPECT_EQ(s.find("bgright_mc")->x, row.bgRightX);
        EXPECT_DOUBLE_EQ(s.width(), row.shellWidth);
        EXPECT_DOUBLE_EQ(s.height(), row.height);
        EXPECT_EQ(s.x, 0);
        EXPECT_EQ(s.y, 0);
    }
}

// The table lists each column from top to bottom, so k % 5 is the row in the column. Button 9, for
// instance, is entry 7, row 2, and sits at y = 2 * 96 = 192. Reordering the entries changes the
// expected positions.
TEST_F(Shell, TheTenButtonsSitInTheirSlots) {
    start();
    const std::string left = "buttons_left_mc/buttons_frame_mc/";
    const std::string right = "buttons_right_mc/buttons_frame_mc/";
    const std::vector<std::pair<int, std::string>> slots = {
        {2, left},  {3, left},  {4, left},  {5, left},  {6, left},
        {0, right}, {1, right}, {9, right}, {8, right}, {7, right},
    };
    for (std::size_t k = 0; k < slots.size(); ++k) {
        auto [index, column] = slots[k];
        SCOPED_TRACE("button " + std::to_string(index));
        vx::DisplayPtr button = shell().find(column + "ctrl" + std::to_string(index) + "_btn");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, shell().ctrlBtns()[static_cast<std::size_t>(index)]);
        EXPECT_EQ(button->x, 0);
        EXPECT_EQ(button->y, 96.0 * static_cast<double>(k % 5));
        EXPECT_EQ(app->frame(std::string(AppHarness::SHELL) + "/" + column + "ctrl" + std::to_string(index) +
                             "_btn/text_mc"),
                  index + 1);
    }
}

// Without a stored record the shell opens panel page 0. The page must find every code off and an
// empty frame, and merely opening it must not write a record.
TEST_F(Shell, AFirstStartOpensThePasswordPageWithEverythingOff) {
    start(std::nullopt);
    EXPECT_EQ(journal.built, (std::vector<std::string>{"panel:0"}));
    ASSERT_EQ(journal.found.size(), 1u);
    EXPECT_EQ(journal.found[0].mask, std::vector<int>(20, 0));
    EXPECT_EQ(journal.found[0].pagesInFrame, 0u);
    EXPECT_EQ(journal.found[0].gameId, 1) << "operator pages leave gameId alone";
    EXPECT_EQ(shell().currentPage(), GameClient::PAGES_CONTROL_PANEL);
    EXPECT_FALSE(app->visible("game_client_mc/screen_mc/message_box_mc"));
    EXPECT_TRUE(app->savedRecords().empty());
}

TEST_F(Shell, AStoredPasswordOpensTheLobby) {
    start();
    EXPECT_EQ(journal.built, (std::vector<std::string>{"lobby"}));
    EXPECT_EQ(shell().terminal().gameId, 0);
    EXPECT_EQ(shell().currentPage(), GameClient::PAGES_LOBBY);
    EXPECT_EQ(app->page()->name, "greedy_mc");
}

TEST_F(Shell, AGuideChangeWhileTheTerminalIsBuiltOnlyHidesTheMarks) {
    // A stored guide state other than 1 goes through the setter, which calls updateHelp mid-construction.
    start(AppHarness::storedRecord(0, Terminal::HS_DISABLED));
    EXPECT_EQ(shell().terminal().helpStatus(), Terminal::HS_DISABLED);
    EXPECT_FALSE(bor1());
    EXPECT_FALSE(bor2());
    EXPECT_EQ(app->savedRecords().size(), 1u);
}

// Three pages are built here: the lobby at start, game 1, then the lobby again. found[1] and
// found[2] are what the second and third saw, so the checks are made from inside the new page's
// constructor, before it could overwrite what was left.
TEST_F(Shell, APageChangeReleasesEveryResourceOfTheOldPage) {
    start();
    shell().initGame(1);
    shell().inputInterface().setCtrlBlocking("GreedyBusy", true);
    app->advance(100);
    int ticksBefore = journal.timerRuns;
    EXPECT_GT(ticksBefore, 0);
    // One pair, not two: the first lobby's sounds were stopped when the game opened.
    ASSERT_EQ(app->runtime().sounds.playing(),
              (std::vector<std::string>{"SoundGreedyLoop", "SoundGreedyOnce"}));

    shell().initGameSelector();
    ASSERT_EQ(journal.found.size(), 3u);
    const Found& lobby = journal.found[2];
    EXPECT_EQ(lobby.mask, std::vector<int>(20, 0));
    EXPECT_FALSE(lobby.blocked);
    EXPECT_TRUE(lobby.sounding.empty());
    EXPECT_EQ(lobby.pagesInFrame, 0u) << "the old page is off the screen before the next is built";
    EXPECT_EQ(lobby.gameId, 0);
    EXPECT_EQ(journal.found[1].gameId, 1);

    // The lobby's own timer runs; the game's was cleared and only the lobby's ticks count from here.
    journal.timerRuns = 0;
    // The lobby's timer was started at this very moment and fires once, at 40. The game's timer
    // was 100 ms old and would have fired at 120, inside the same 40 ms, making the count 2.
    app->advance(40);
    EXPECT_EQ(journal.timerRuns, 1);
    EXPECT_EQ(app->page(), app->findOnPage("greedy_mc"));
    EXPECT_EQ(shell().pageFrame()->numChildren(), 1u);
}

TEST_F(Shell, TheUnloadResetsTheHooksAndKeepsTheListener) {
    start();
    shell().initGame(1);
    journal.hookRuns.clear();
    int listenersCodes = static_cast<int>(journal.codes.size());
    shell().pageLoader().unloadPage();
    // After the unload the hooks must still be callable, yet no longer reach the old page's
    // counters. A single run would add a key to hookRuns, so an empty map means none of them
    // counted.
    shell().showCredits();
    shell().showCurrency();
    shell().showDenomination();
    EXPECT_TRUE(journal.hookRuns.empty());
    EXPECT_EQ(app->lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
    EXPECT_FALSE(shell().pageLoader().current_mc());
    // The listener stays installed, but every code is off, so it is never reached.
    shell().inputInterface().ctrlInput(0);
    EXPECT_EQ(static_cast<int>(journal.codes.size()), listenersCodes);
    EXPECT_TRUE(static_cast<bool>(shell().inputInterface().ctrlInputListener));
}

TEST_F(Shell, AGameLeavingFromItsOwnDispatcherStaysAliveUntilTheEventReturns) {
    start();
    shell().initGame(1);
    // Weak on purpose: a shared pointer here would keep the page alive, and the final check could
    // not tell whether the shell had let go.
    std::weak_ptr<vx::DisplayObject> game = app->page();
    ASSERT_TRUE(app->press(0));
    EXPECT_EQ(journal.afterLeaving, (std::vector<std::string>{"game:1 still alive"}));
    EXPECT_EQ(journal.built.back(), "lobby");
    // Its "click" block, lifted after the change, only relit the lamps for the lobby's mask.
    EXPECT_TRUE(shell().inputInterface().ctrlBlocking().empty());
    EXPECT_EQ(app->lamps(), (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 2, 1, 1}));
    app->runPending();
    EXPECT_TRUE(game.expired()) << "released once the loop has finished the event";
}

// None of the three ids has a builder in greedyScreens. The shell still moves to the game kind and
// stores the id, the old page goes, and all lamps are off because no new page turned a code on.
TEST_F(Shell, AnIdWithoutAScreenClassLeavesTheFrameEmpty) {
    start();
    for (int id : {16, 2, 70}) {
        SCOPED_TRACE(id);
        shell().initGame(id);
        EXPECT_EQ(shell().currentPage(), GameClient::PAGES_GAME);
        EXPECT_EQ(shell().terminal().gameId, id);
        EXPECT_EQ(shell().pageFrame()->numChildren(), 0u);
        EXPECT_FALSE(shell().pageLoader().current_mc());
        EXPECT_EQ(app->lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
    }
    std::size_t builtBefore = journal.built.size();
    shell().initGameSelector();
    EXPECT_EQ(journal.built.size(), builtBefore + 1);
    EXPECT_EQ(shell().pageFrame()->numChildren(), 1u);
}

// The rows share one app and run in order, so each opener also has to remove the page of the row
// before; one child in the frame shows that it did. The operator openers differ in the page number
// passed to the controlPanel builder, 0 to 5.
TEST_F(Shell, EachOpenerBuildsItsPage) {
    start();
    struct Row {
        std::function<void(GameClient&)> open;
        std::string built;
        int kind;
    };
    const std::vector<Row> rows = {
        {[](GameClient& s) { s.setupPasswords(); }, "panel:0", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.addCredits(); }, "panel:1", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.collectCredits(); }, "panel:2", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.login(); }, "panel:3", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.showCPInAppPage(); }, "panel:4", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.showCPSettingsPage(); }, "panel:5", GameClient::PAGES_CONTROL_PANEL},
        {[](GameClient& s) { s.initGameSelector(); }, "lobby", GameClient::PAGES_LOBBY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.built);
        row.open(shell());
        EXPECT_EQ(journal.built.back(), row.built);
        EXPECT_EQ(shell().currentPage(), row.kind);
        EXPECT_EQ(shell().pageFrame()->numChildren(), 1u);
    }
}

// bor1 belongs to game pages and shows in the states HS_REFILL_BALANCE and HS_ADD_CHIPS; bor2
// belongs to the lobby and shows in HS_REFILL_BALANCE alone. Operator pages show neither.
TEST_F(Shell, TheGuideMarksFollowThePageKindAndTheGuideState) {
    struct Row {
        int kind;
        int helpStatus;
        bool bor1, bor2;
        bool pageTold;
    };
    const std::vector<Row> rows = {
        {GameClient::PAGES_LOBBY, Terminal::HS_REFILL_BALANCE, false, true, true},
        {GameClient::PAGES_LOBBY, Terminal::HS_ADD_CHIPS, false, false, true},
        {GameClient::PAGES_LOBBY, Terminal::HS_DISABLED, false, false, true},
        {GameClient::PAGES_GAME, Terminal::HS_REFILL_BALANCE, true, false, false},
        {GameClient::PAGES_GAME, Terminal::HS_ADD_CHIPS, true, false, false},
        {GameClient::PAGES_GAME, Terminal::HS_PLAY_GAME, false, false, false},
        {GameClient::PAGES_GAME, Terminal::HS_DISABLED, false, false, false},
        {GameClient::PAGES_CONTROL_PANEL, Terminal::HS_REFILL_BALANCE, false, false, true},
        {GameClient::PAGES_CONTROL_PANEL, Terminal::HS_ADD_CHIPS, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("page kind " + std::to_string(row.kind) + ", guide state " +
                     std::to_string(row.helpStatus));
        // A new app per row, because the guide state comes in with the record. It starts in the
        // lobby, so only the other two kinds need a page change.
        start(AppHarness::storedRecord(0, row.helpStatus));
        if (row.kind == GameClient::PAGES_GAME) {
            shell().initGame(1);
        } else if (row.kind == GameClient::PAGES_CONTROL_PANEL) {
            shell().addCredits();
        }
        journal.pageHelpRuns = 0;
        shell().updateHelp();
        EXPECT_EQ(bor1(), row.bor1);
        EXPECT_EQ(bor2(), row.bor2);
        EXPECT_EQ(journal.pageHelpRuns, row.pageTold ? 1 : 0);
    }
}

TEST_F(Shell, AGuideStepRefreshesTheMarksOfThePageShown) {
    start(AppHarness::storedRecord(0, Terminal::HS_REFILL_BALANCE));
    EXPECT_TRUE(bor2());
    journal.pageHelpRuns = 0;
    // The terminal is changed directly and the test does not call updateHelp, so the refresh has
    // to come from the setter, and just once.
    shell().terminal().setHelpStatus(Terminal::HS_ADD_CHIPS);
    EXPECT_FALSE(bor2());
    EXPECT_EQ(journal.pageHelpRuns, 1);
}

class MessageBox : public Shell {
protected:
    void SetUp() override { start(); }
    bool shown() { return app->visible("game_client_mc/screen_mc/message_box_mc"); }
    std::string text() { return app->text("game_client_mc/screen_mc/message_box_mc/message_txt"); }
};

TEST_F(MessageBox, AMessageHidesAfter3000Ms) {
    shell().showMessage("300 BONUS CREDITS ADDED");
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "300 BONUS CREDITS ADDED");
    // Stops 1 ms short, so the checks on both sides pin the hide to exactly 3000 ms.
    app->advance(2999);
    EXPECT_TRUE(shown());
    app->advance(1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(text(), "");
}

TEST_F(MessageBox, AClickOnTheBoxHidesIt) {
    shell().showMessage("Processing purchase");
    ASSERT_TRUE(app->click("game_client_mc/screen_mc/message_box_mc"));
    EXPECT_FALSE(shown());
}

// On the test's clock, first is shown at 0 and second at 2000. The hide of first was due at 3000,
// so second still showing at 4999 proves that the time was restarted; its own hide would come at
// 5000.
TEST_F(MessageBox, ANewMessageRestartsTheTimeAndTheEmptyTextHidesAtOnce) {
    shell().showMessage("first");
    app->advance(2000);
    shell().showMessage("second");
    app->advance(2999);
    EXPECT_EQ(text(), "second");
    EXPECT_TRUE(shown());
    shell().showMessage("");
    EXPECT_FALSE(shown());
    // third is shown at 5499 and due to hide at 8499. The check at 8099 lies past 7999, where a
    // 3000 ms hide started by the empty text at 4999 would have fallen.
    app->advance(500);
    shell().showMessage("third");
    app->advance(2600);
    EXPECT_TRUE(shown()) << "the cancelled hide of \"second\" must not hide \"third\"";
    app->advance(400);
    EXPECT_FALSE(shown());
}

// The message keeps its own time through two page changes, which clear the pages' timers: shown at
// 0, changes at 1000 and 2000, still there at 2999 and gone at 3000.
TEST_F(MessageBox, AMessageSurvivesAPageChange) {
    shell().showMessage("6000 CREDITS ADDED");
    app->advance(1000);
    shell().initGame(1);
    app->advance(1000);
    shell().initGameSelector();
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "6000 CREDITS ADDED");
    app->advance(999);
    EXPECT_TRUE(shown());
    app->advance(1);
    EXPECT_FALSE(shown());
}

TEST_F(MessageBox, EveryMessageTheBoxIsGivenFitsIt) {
    // The longest of each kind: the daily bonus, a credited pack, the shop's states, the billing errors and
    // the store's failure to save.
    const std::vector<std::string> messages = {"300 BONUS CREDITS ADDED",
                                               GameClient::SAVE_FAILED_MESSAGE,
                                               "60000 CREDITS ADDED",
                                               "UNDEFINED PURCHASE ID",
                                               "Current platform is not Android",
                                               " In-App Billing is not supported on this device",
                                               "Loading the list of products. Try again later.",
                                               "Loading the list of products error. Try again later.",
                                               "Another purchase is already in progress",
                                               " Consumable not yet loaded in inventory",
                                               "Remote exception during initialization",
                                               "Purchase signature verification failed"};
    vx::FontCache fonts;
    auto field = std::dynamic_pointer_cast<vx::TextField>(
        app->find("game_client_mc/screen_mc/message_box_mc/message_txt"));
    ASSERT_NE(field, nullptr);
    for (const std::string& message : messages) {
        shell().showMessage(message);
        // Measures what the field holds after showMessage, not the string passed in.
        EXPECT_TRUE(vx::test::fitsIn(fonts, *field, field->text())) << "\"" << message << "\"";
    }
}

// setSaveFailed puts up a standing message with no time limit. Another message covers it for its
// own time, and then the standing one returns; the flag going back to false takes it down only if
// it is the one showing.
TEST_F(Shell, TheCannotSaveMessageLastsUnderOtherMessagesUntilTheStoreSavesAgain) {
    start(AppHarness::storedRecord(3000, Terminal::HS_DISABLED));
    shell().setSaveFailed(true);
    EXPECT_FALSE(shell().terminal().isSaved());
    EXPECT_EQ(shell().messageText(), GameClient::SAVE_FAILED_MESSAGE);
    app->advance(10000);
    shell().showMessage("");
    EXPECT_TRUE(shell().isMessageShown());
    EXPECT_EQ(shell().messageText(), GameClient::SAVE_FAILED_MESSAGE);

    shell().showMessage("300 BONUS CREDITS ADDED");
    app->advance(GameClient::hideMessageTimeoutDelay);
    EXPECT_EQ(shell().messageText(), GameClient::SAVE_FAILED_MESSAGE) << "back after the other message";

    shell().setSaveFailed(false);
    EXPECT_TRUE(shell().terminal().isSaved());
    EXPECT_FALSE(shell().isMessageShown());
    // A message of its own is left to run its time.
    shell().setSaveFailed(true);
    shell().showMessage("6000 CREDITS ADDED");
    shell().setSaveFailed(false);
    EXPECT_EQ(shell().messageText(), "6000 CREDITS ADDED");
}

// A bonus credit is worth ten units of credits(): 300 adds 3000 to the stored 3000, giving 6000.
// The page is refreshed through its showCredits hook, exactly once.
TEST_F(Shell, TheDailyBonusAddsCreditsRefreshesThePageAndTellsTheUser) {
    start(AppHarness::storedRecord(3000, Terminal::HS_REFILL_BALANCE));
    journal.hookRuns.clear();
    shell().showNotificationResult(300);
    EXPECT_EQ(shell().terminal().credits(), 6000);
    EXPECT_EQ(journal.hookRuns["credits"], 1);
    EXPECT_EQ(shell().messageText(), "300 BONUS CREDITS ADDED");
    shell().showNotificationResult(0);
    EXPECT_EQ(shell().terminal().credits(), 6000);
}

TEST_F(Shell, TheDailyBonusAddsOnlyWhatFitsBelowTheTopOfTheCreditMeterAndSaysHowMuch) {
    // The add-credits page lets the credit reach the 32-bit limit; the bonus must not carry it over.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Row {
        std::int32_t credits, after;
        const char* message;
    };
    // The bonus of 300 asks for 3000 units, and only whole credits of ten units are added. With 15
    // units of room, one credit fits and 5 units stay free, so the result is top - 5 and the
    // message says 1. With no room it says 0 and is still shown.
    const Row rows[] = {
        {top - 3000, top, "300 BONUS CREDITS ADDED"},
        {top - 10, top, "1 BONUS CREDITS ADDED"},
        {top - 15, top - 5, "1 BONUS CREDITS ADDED"},
        {top, top, "0 BONUS CREDITS ADDED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.credits);
        start(AppHarness::storedRecord(row.credits, Terminal::HS_DISABLED));
        shell().showNotificationResult(300);
        EXPECT_EQ(shell().terminal().credits(), row.after);
        EXPECT_EQ(shell().messageText(), row.message);
    }
}

TEST_F(Shell, PurchasesGoOutByProductIdAndComeBackAsChips) {
    start(AppHarness::storedRecord(0, Terminal::HS_REFILL_BALANCE));
    // Just one of these three calls sends a product id out; the other two leave no entry at all,
    // not even an empty one.
    shell().initPurchase(3);
    shell().initPurchase(4);
    shell().initPurchase(-1);
    EXPECT_EQ(app->purchases(), (std::vector<std::string>{"vrx60000chips"}));

    struct Row {
        // An empty error means the purchase went through; any other text becomes the message.
        std::string error, itemId, message;
        std::int64_t balance;
        int helpStatus;
    };
    // The rows build on one another in the same app. 6000 chips add 60000 to balance; 60000 chips
    // add 600000 and make 660000. A cancelled purchase and an unknown id change neither balance
    // nor guide state; the first successful one moves the guide on to HS_ADD_CHIPS.
    const std::vector<Row> rows = {
        {"Purchase was canceled", "vrx6000chips", "Purchase was canceled", 0, Terminal::HS_REFILL_BALANCE},
        {"", "vrx6000chips", "6000 CREDITS ADDED", 60000, Terminal::HS_ADD_CHIPS},
        {"", "vrx60000chips", "60000 CREDITS ADDED", 660000, Terminal::HS_ADD_CHIPS},
        {"", "vrx1chips", "UNDEFINED PURCHASE ID", 660000, Terminal::HS_ADD_CHIPS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.itemId + " " + row.error);
        shell().finishPurchase(row.error, row.itemId);
        EXPECT_EQ(shell().messageText(), row.message);
        EXPECT_EQ(shell().terminal().balance, row.balance);
        EXPECT_EQ(shell().terminal().helpStatus(), row.helpStatus);
    }
}

// Uses the real lobby and operator pages in place of GreedyPage, each registered by its type
// alone. Without a record the operator page comes up with all lamps off; with one, the lobby comes
// up and its own mask lights the lamps.
TEST(ShellPages, TheLobbyAndTheOperatorPagesPlugInWithOneLineEach) {
    struct Row {
        std::optional<std::string> record;
        bool lobby;
        std::vector<int> lamps;
    };
    const std::vector<Row> rows = {
        {std::nullopt, false, std::vector<int>(10, InputInterface::LAMP_OFF)},
        {AppHarness::storedRecord(0, Terminal::HS_REFILL_BALANCE), true, {2, 2, 2, 1, 1, 1, 2, 2, 2, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lobby ? "stored passwords" : "first start");
        AppHarness::Options options;
        options.terminalData = row.record;
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
        AppHarness app(std::move(options));
        if (row.lobby) {
            EXPECT_NE(std::dynamic_pointer_cast<GameSelectorMc>(app.page()), nullptr);
        } else {
            auto panel = std::dynamic_pointer_cast<ControlPanel>(app.page());
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->page(), ControlPanel::SET_PASSWORD_PAGE);
        }
        EXPECT_EQ(app.lamps(), row.lamps);
    }
}

} // namespace
