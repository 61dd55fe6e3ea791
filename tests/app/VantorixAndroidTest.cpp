// The app's main class on the test runtime: the start-up orders over a real store file, the daily bonus and
// the chip shop, with scripted notification and billing services.
#include "app/VantorixAndroid.h"

#include "app/ClientPreloader.h"
#include "app/StoreFile.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "properties/PropertiesHolder.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/SoundManager.h"
#include "support/AppHarness.h"
#include "support/TestRuntime.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Rows = std::map<std::string, std::string>;
using vx::test::StoreFile;

// Compared field by field with what the app schedules, both at the first start and after a bonus.
// Its id, 1001, is also the text of the marker stored under "notifications_data".
const vx::ScheduledNotification DAILY{
    1001, 86400, 86400, "Daily bonus is ready!", "Click to get daily bonus", "OK", "", 1, "empty.wav"};
// The position in this list is the pack number given to initPurchase: 0 asks for "vrx6000chips", 3
// for "vrx60000chips". The app must load and hand on the products in the same order.
const std::vector<std::string> PRODUCTS{"vrx6000chips", "vrx15000chips", "vrx30000chips", "vrx60000chips"};

// The stored record begins with credits, maxWin and balance.
std::string recordStart(std::int64_t credits, std::int64_t balance) {
    // recordStart(3000, 0) gives "3000#50000#0#". The closing separator matters in a prefix test:
    // without it a balance of 6000 would also match a stored 60000.
    return std::to_string(credits) + "#50000#" + std::to_string(balance) + "#";
}

// The members are public because the tables of some tests hold functions that take this fixture by
// reference; a test's own class could not reach protected members that way.
class VantorixAndroidTest : public ::testing::Test {
public:
    void SetUp() override {
        PropertiesHolder::resetInstance();
        SoundManager::reset();
        Common::resetRandomPool();
    }
    // Tests with a table also call this in the middle of their body, to end one run before the
    // next. It therefore has to work with no app built yet. The runtime, the scripted services
    // with their recorded calls, and the files stay, so a test clears those itself when it needs
    // to.
    void TearDown() override {
        rt.stage.removeAllChildren();
        app.reset();
        PropertiesHolder::resetInstance();
        SoundManager::reset();
    }

    // The constructor's half of the start-up; the store answers once the loop runs.
    void launch() {
        // The stage and the fixture both hold the app. Between this and settle() the splash is up
        // but the shell does not exist, which is the gap the early notification and purchase tests
        // use.
        app = std::make_shared<VantorixAndroid>();
        rt.stage.addChild(app);
    }
    void settle() { rt.loop.runPending(); }
    void start() {
        launch();
        settle();
    }

    // There is no shell until the store has answered, and none after a failed start, so this and
    // the helpers built on it may be called only after a successful start.
    GameClient& shell() { return *app->gameClient(); }
    Terminal& terminal() { return shell().terminal(); }
    Rows rows() const { return StoreFile::read(rt.storageDir); }
    // The cast gives null when another page is shown, so a test can check which page is up by
    // comparing with nullptr. lobby() works in the same way.
    std::shared_ptr<ControlPanel> operatorPage() {
        return std::dynamic_pointer_cast<ControlPanel>(shell().pageLoader().current_mc().view);
    }
    std::shared_ptr<GameSelectorMc> lobby() {
        return std::dynamic_pointer_cast<GameSelectorMc>(shell().pageLoader().current_mc().view);
    }
    // The meter shows a tenth of the credits with two decimals: 5000 credits read "500.00". The
    // substitute text makes a comparison fail readably when another page is up.
    std::string lobbyCredits() {
        auto field = shell().pageFrame()->childAs<vx::TextField>("game_selector_mc/art_mc/balance_txt");
        return field ? field->text() : "(no credit meter)";
    }
    // The billing side answered: ready, and the store knows these items.
    void billingReady(const std::vector<std::string>& known = PRODUCTS) {
        // The order is that of a real service: the app asks for the items when it hears that
        // billing is ready, and the list answers that request. An empty list is an answer too, and
        // differs from a failed load.
        rt.billing.onReady.emit();
        rt.billing.onItemsLoaded.emit(known);
    }

    // Declared before the app, the runtime is destroyed after it.
    vx::test::TestRuntime rt;
    std::shared_ptr<VantorixAndroid> app;
};

TEST_F(VantorixAndroidTest, FirstStartSchedulesTheBonusWritesTheMarkerAndOpensThePasswordSetUp) {
    launch();
    EXPECT_TRUE(app->clientPreloader()->onStage());
    EXPECT_EQ(app->gameClient(), nullptr);
    EXPECT_EQ(rt.stage.align, "TL");
    EXPECT_EQ(rt.stage.scaleMode, "noScale");

    settle();

    // The old notifications are cancelled before the new one is scheduled; the other order would
    // remove the one just made.
    EXPECT_EQ(rt.notifications.calls, (std::vector<std::string>{"create", "cancelAll", "schedule 1001"}));
    ASSERT_EQ(rt.notifications.scheduled.size(), 1u);
    EXPECT_EQ(rt.notifications.scheduled[0], DAILY);
    // The marker is the only row: a first start does not write a terminal record by itself.
    EXPECT_EQ(rows(), (Rows{{"notifications_data", "1001"}}));
    EXPECT_EQ(app->terminalData(), std::nullopt);
    ASSERT_NE(app->gameClient(), nullptr);
    EXPECT_TRUE(app->isStarted());
    EXPECT_FALSE(app->clientPreloader()->onStage());
    EXPECT_EQ(shell().parent(), app.get());
    EXPECT_EQ(shell().x, 0);
    EXPECT_EQ(shell().y, 0);
    ASSERT_NE(operatorPage(), nullptr);
    EXPECT_EQ(operatorPage()->page(), ControlPanel::SET_PASSWORD_PAGE);
    EXPECT_EQ(shell().purchaseIDs(), PRODUCTS);
}

TEST_F(VantorixAndroidTest, LaterStartSchedulesNothingAndHandsTheStoredRecordToTheShell) {
    // 5000 credits are chosen so that the meter must read "500.00". With the marker already at
    // "1001" the start is expected to write nothing, so the rows at the end equal the ones written
    // here.
    const std::string record = vx::test::AppHarness::storedRecord(5000, Terminal::HS_REFILL_BALANCE);
    StoreFile::write(rt.storageDir, {{"notifications_data", "1001"}, {"terminal_data", record}});

    start();

    EXPECT_EQ(rt.notifications.calls, (std::vector<std::string>{"create"}));
    // Asked for inside the delivery of the marker, the record read is the record and not the marker.
    EXPECT_EQ(app->terminalData(), record);
    ASSERT_NE(lobby(), nullptr);
    EXPECT_EQ(lobbyCredits(), "500.00");
    EXPECT_EQ(terminal().credits(), 5000);
    EXPECT_EQ(rows(), (Rows{{"notifications_data", "1001"}, {"terminal_data", record}}));
}

TEST_F(VantorixAndroidTest, AnyOtherMarkerIsScheduledAnewAndOverwritten) {
    // The marker is compared by value, not by its presence: "1000" is not the id now in use, so it
    // counts as not yet scheduled.
    StoreFile::write(rt.storageDir, {{"notifications_data", "1000"}});

    start();

    EXPECT_EQ(rt.notifications.calls, (std::vector<std::string>{"create", "cancelAll", "schedule 1001"}));
    EXPECT_EQ(rows().at("notifications_data"), "1001");
    EXPECT_TRUE(app->isStarted());
}

TEST_F(VantorixAndroidTest, AMarkerIsWrittenOnlyForANotificationThatWasScheduled) {
    struct Row {
        const char* refusal;
        bool failCancel;
        bool failSchedule;
        std::vector<std::string> calls;
    };
    const std::vector<Row> table{
        {"cancel refused", true, false, {"create", "cancelAll"}},
        {"schedule refused", false, true, {"create", "cancelAll", "schedule 1001"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.refusal);
        // A row needs an empty store, since a marker left by the row before would stop the app
        // from scheduling. The recorded calls are cleared by hand because the service outlives the
        // app.
        TearDown();
        std::filesystem::remove_all(rt.storageDir);
        std::filesystem::create_directories(rt.storageDir);
        rt.notifications.calls.clear();
        rt.notifications.failCancel = row.failCancel;
        rt.notifications.failSchedule = row.failSchedule;

        start();

        EXPECT_EQ(rt.notifications.calls, row.calls);
        EXPECT_EQ(rows().count("notifications_data"), 0u);
        // A refused notification is no reason to stop: the shell comes up all the same, without
        // the marker.
        ASSERT_TRUE(app->isStarted());
        EXPECT_EQ(operatorPage()->page(), ControlPanel::SET_PASSWORD_PAGE);

        // The next start tries again.
        TearDown();
        rt.notifications.calls.clear();
        rt.notifications.failCancel = false;
        rt.notifications.failSchedule = false;
        start();
        EXPECT_EQ(rt.notifications.calls, (std::vector<std::string>{"create", "cancelAll", "schedule 1001"}));
        EXPECT_EQ(rows().at("notifications_data"), "1001");
    }
}

TEST_F(VantorixAndroidTest, NotificationsDuringStartUpGrantOneBonusOnceTheShellIsShown) {
    StoreFile::write(rt.storageDir, {{"notifications_data", "1001"}});
    launch();
    // Three events arrive before there is a terminal to credit. They are remembered as one fact,
    // so the shell, once shown, gives a single bonus: 300 chips, which is 3000 credits and not
    // 9000.
    rt.notifications.raiseReceived(1001);
    rt.notifications.raiseOpened(1001);
    rt.notifications.raiseReceived(1001);
    EXPECT_TRUE(app->startedByNotification());
    EXPECT_EQ(app->gameClient(), nullptr);

    settle();

    EXPECT_EQ(terminal().credits(), 3000);
    EXPECT_EQ(shell().messageText(), "300 BONUS CREDITS ADDED");
    EXPECT_TRUE(shell().isMessageShown());
    EXPECT_EQ(app->lastNotificationTime(), rt.clock.nowMs());
    // The grant schedules the notification anew, from the moment of the grant.
    EXPECT_EQ(rt.notifications.calls, (std::vector<std::string>{"create", "cancelAll", "schedule 1001"}));
    ASSERT_EQ(rt.notifications.scheduled.size(), 1u);
    EXPECT_EQ(rt.notifications.scheduled[0], DAILY);
    // The grant changes the credits at once, but the record reaches the file on a later turn of
    // the loop.
    settle();
    EXPECT_EQ(rows().at("terminal_data").rfind(recordStart(3000, 0), 0), 0u);
}

TEST_F(VantorixAndroidTest, StoreErrorStopsTheStartOnTheSplashAndWritesNothing) {
    struct Row {
        const char* fault;
        std::function<void(const std::filesystem::path&)> prepare;
        const char* what;
        std::vector<std::string> notificationCalls;
    };
    const std::vector<Row> table{
        {"the file cannot be opened",
         [](const std::filesystem::path& dir) { std::filesystem::create_directory(StoreFile::path(dir)); },
         "could not be read",
         {"create"}},
        {"the marker cannot be read",
         [](const std::filesystem::path& dir) {
             // The table exists but has neither a name nor a value column, so the file opens and
             // the query for the marker fails.
             StoreFile::exec(dir,
                             "CREATE TABLE properties (other TEXT); INSERT INTO properties VALUES ('x');");
         },
         "could not be read",
         {"create"}},
        {"the marker cannot be written",
         [](const std::filesystem::path& dir) {
             StoreFile::exec(dir, "CREATE TABLE properties (name TEXT PRIMARY KEY, value TEXT);"
                                  "CREATE TRIGGER refuse BEFORE INSERT ON properties "
                                  "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;");
         },
         "could not be written",
         {"create", "cancelAll", "schedule 1001"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.fault);
        TearDown();
        std::filesystem::remove_all(rt.storageDir);
        std::filesystem::create_directories(rt.storageDir);
        rt.notifications.calls.clear();
        row.prepare(rt.storageDir);
        // The table is compared as raw lines because one of the faults gives it other columns,
        // which a read by name and value would report as empty.
        const std::string before = StoreFile::table(rt.storageDir, "properties");

        start();
        // A notification, a purchase and five seconds of loop time follow the failure. None of
        // them may bring up the shell, write a record or consume the item.
        rt.notifications.raiseReceived(1001);
        rt.billing.onPurchaseSucceeded.emit("vrx6000chips");
        rt.loop.advance(5000);

        EXPECT_TRUE(app->startFailed());
        EXPECT_FALSE(app->isStarted());
        EXPECT_EQ(app->gameClient(), nullptr);
        EXPECT_TRUE(app->clientPreloader()->onStage());
        EXPECT_TRUE(app->clientPreloader()->isErrorShown());
        EXPECT_NE(app->clientPreloader()->errorText().find(row.what), std::string::npos)
            << app->clientPreloader()->errorText();
        EXPECT_NE(app->clientPreloader()->errorText().find(rt.storageDir.string()), std::string::npos);
        EXPECT_EQ(rt.notifications.calls, row.notificationCalls);
        EXPECT_EQ(StoreFile::table(rt.storageDir, "properties"), before);
        EXPECT_EQ(rows().count("terminal_data"), 0u);
        // A bought item that could not be credited stays owned with the store.
        EXPECT_EQ(std::count(rt.billing.calls.begin(), rt.billing.calls.end(), "consume vrx6000chips"), 0);
    }
}

TEST_F(VantorixAndroidTest, ADamagedMoneyFieldStopsTheStartAndLeavesTheRecordAsStored) {
    // 2147483648 is one more than the largest signed 32-bit number, 2147483647; the 20-digit
    // balance is beyond the largest signed 64-bit one, 9223372036854775807. The start must refuse
    // such values: a wrapped or shortened amount would be written over the stored one at the next
    // save.
    const std::pair<const char*, const char*> table[] = {
        {"credits beyond 32 bits", "2147483648#50000#0#0#0#250000#88#0###0"},
        {"negative credits", "-500#50000#0#0#0#250000#88#0###0"},
        {"a balance of 20 digits", "0#50000#12345678901234567890#0#0#250000#88#0###0"},
    };
    for (const auto& [what, record] : table) {
        SCOPED_TRACE(what);
        TearDown();
        std::filesystem::remove_all(rt.storageDir);
        std::filesystem::create_directories(rt.storageDir);
        StoreFile::write(rt.storageDir, {{"notifications_data", "1001"}, {"terminal_data", record}});

        start();
        rt.loop.advance(5000);

        EXPECT_TRUE(app->startFailed());
        EXPECT_EQ(app->gameClient(), nullptr);
        EXPECT_TRUE(app->clientPreloader()->isErrorShown());
        EXPECT_NE(app->clientPreloader()->errorText().find("damaged"), std::string::npos)
            << app->clientPreloader()->errorText();
        EXPECT_EQ(rows()["terminal_data"], record);
    }
}

// A write of the terminal record fails after the start: play stops where it stands, the message stays, and
// the retried write of the latest record lets play go on; a restart finds what was last written.
TEST_F(VantorixAndroidTest, AFailedRecordWriteStopsPlayUntilTheRetriedWriteSucceeds) {
    struct Row {
        const char* fault;
        std::function<void(const std::filesystem::path&)> fail;
        std::function<void(const std::filesystem::path&)> heal;
    };
    // Static so that the functions below can share it without capturing: the one that fills the
    // disk keeps the old limit here and the one that heals it puts that limit back.
    static rlimit fileSize{};
    const std::vector<Row> table{
        {"the table refuses writes",
         [](const std::filesystem::path& dir) {
             StoreFile::exec(dir, "CREATE TRIGGER refuse BEFORE INSERT ON properties "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         },
         [](const std::filesystem::path& dir) { StoreFile::exec(dir, "DROP TRIGGER refuse"); }},
        {"the disk is full",
         [](const std::filesystem::path&) {
             // Past the file-size limit every write of a regular file fails, as on a full disk.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered. The hard limit stays, so the process may raise the
             // soft one again without special rights. The signal is ignored because by default it
             // would end the process, where the test wants a write that returns an error.
             getrlimit(RLIMIT_FSIZE, &fileSize);
             rlimit tiny = fileSize;
             tiny.rlim_cur = 1;
             setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [](const std::filesystem::path&) { setrlimit(RLIMIT_FSIZE, &fileSize); }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.fault);
        TearDown();
        std::filesystem::remove_all(rt.storageDir);
        std::filesystem::create_directories(rt.storageDir);
        StoreFile::write(rt.storageDir, {{"notifications_data", "1001"},
                                         {"terminal_data", "5000#50000#0#0#0#250000#88#0###0"}});
        start();
        shell().initGame(1);
        settle();
        // The 20 seconds of loop time give a spin time to run to its end and the result of the
        // write time to come back.
        auto press = [this](int code) {
            shell().inputInterface().simulatePress(code, 0);
            rt.loop.advance(20000);
        };

        row.fail(rt.storageDir);
        press(7);
        const std::int32_t credits = terminal().credits();
        // The stake of 180 is taken in memory before the write's result is known, leaving 4820.
        // The later presses must leave exactly that, or a player could stake and win amounts that
        // the file does not hold.
        ASSERT_EQ(credits, 5000 - 180) << "the spin began before its write failed";
        EXPECT_TRUE(app->saveFailed());
        EXPECT_FALSE(terminal().isSaved());
        EXPECT_TRUE(shell().isMessageShown());
        EXPECT_EQ(shell().messageText(), GameClient::SAVE_FAILED_MESSAGE);
        // No stake and no take while the store cannot save: the credits stay where they are.
        press(7);
        press(7);
        EXPECT_EQ(terminal().credits(), credits);
        EXPECT_EQ(shell().messageText(), GameClient::SAVE_FAILED_MESSAGE) << "the message lasts";
        row.heal(rt.storageDir);
        // Healing the store writes nothing by itself. The file still has the 5000 from before the
        // spin while the terminal has 4820; the retry below brings the two together.
        EXPECT_EQ(rows()["terminal_data"], "5000#50000#0#0#0#250000#88#0###0");

        rt.loop.advance(VantorixAndroid::SAVE_RETRY_MS);
        EXPECT_FALSE(app->saveFailed());
        EXPECT_TRUE(terminal().isSaved());
        EXPECT_FALSE(shell().isMessageShown());
        EXPECT_EQ(rows()["terminal_data"].rfind(std::to_string(credits) + "#", 0), 0u)
            << rows()["terminal_data"];

        // Failed again, then restarted before any retry: the restart shows what the store holds.
        const std::string committed = rows()["terminal_data"];
        row.fail(rt.storageDir);
        press(7);
        press(7);
        row.heal(rt.storageDir);
        EXPECT_EQ(rows()["terminal_data"], committed);
        TearDown();
        start();
        EXPECT_EQ(rows()["terminal_data"], committed);
        EXPECT_EQ(terminal().credits(), credits);
    }
}

TEST_F(VantorixAndroidTest, AnUprightDisplayGivesTheSameSizesAsOneHeldSideways) {
    std::vector<std::pair<double, double>> sizes;
    // 720x1280 is the same display turned upright. The app has to take the longer side as the
    // width, so both rows give a splash of 1280 by 720 and shells of equal size.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        TearDown();
        rt.stage.resize(w, h);
        launch();
        const auto& splash = *app->clientPreloader();
        EXPECT_DOUBLE_EQ(splash.height(), 720);
        EXPECT_DOUBLE_EQ(splash.width(), 1280);
        settle();
        sizes.emplace_back(shell().width(), shell().height());
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_DOUBLE_EQ(sizes[0].second, 720);
}

TEST_F(VantorixAndroidTest, DailyBonusGrantsOnceWithinThreeSeconds) {
    struct Row {
        std::int64_t afterMs;
        bool granted;
    };
    // The limit itself is still refused: a second event 3000 ms after a grant gives nothing, one
    // at 3001 ms gives another bonus. From zero credits the first three rows add 3000 each, the
    // last one 6000, which ends at 15000.
    const std::vector<Row> table{{0, false}, {2999, false}, {3000, false}, {3001, true}};
    start();
    std::int32_t credits = terminal().credits();
    for (const Row& row : table) {
        SCOPED_TRACE("second event " + std::to_string(row.afterMs) + " ms after the grant");
        // A minute passes first so that the first event of a row lies well outside the three
        // seconds of the row before and is sure to be granted.
        rt.loop.advance(60000);
        rt.notifications.raiseReceived(1001);
        ASSERT_EQ(terminal().credits(), credits + 3000);
        credits = terminal().credits();
        rt.notifications.calls.clear();

        rt.loop.advance(row.afterMs);
        rt.notifications.raiseOpened(1001);

        EXPECT_EQ(terminal().credits(), row.granted ? credits + 3000 : credits);
        const std::vector<std::string> calls =
            row.granted ? std::vector<std::string>{"cancelAll", "schedule 1001"} : std::vector<std::string>{};
        // An event that is refused must not touch the schedule either: no cancelling and no new
        // notification.
        EXPECT_EQ(rt.notifications.calls, calls);
        credits = terminal().credits();
    }
}

TEST_F(VantorixAndroidTest, DailyBonusOnThePasswordSetUpAddsCreditsAndTellsTheUser) {
    start();
    ASSERT_EQ(operatorPage()->page(), ControlPanel::SET_PASSWORD_PAGE);

    rt.notifications.raiseReceived(1001);

    // The bonus goes to the credits and not to the balance, and it leaves the guide at the step
    // where it was.
    EXPECT_EQ(terminal().credits(), 3000);
    EXPECT_EQ(terminal().balance, 0);
    EXPECT_EQ(terminal().helpStatus(), Terminal::HS_REFILL_BALANCE);
    EXPECT_EQ(shell().messageText(), "300 BONUS CREDITS ADDED");
    rt.loop.advance(3000);
    EXPECT_FALSE(shell().isMessageShown());
}

TEST_F(VantorixAndroidTest, DailyBonusOnTheLobbyRefreshesTheCreditMeter) {
    StoreFile::write(rt.storageDir, {{"notifications_data", "1001"},
                                     {"terminal_data",
                                      vx::test::AppHarness::storedRecord(100, Terminal::HS_REFILL_BALANCE)}});
    start();
    // 100 credits read "10.00"; the bonus of 3000 makes 3100, so "310.00" must appear without the
    // page being opened again.
    ASSERT_EQ(lobbyCredits(), "10.00");

    rt.notifications.raiseReceived(1001);

    EXPECT_EQ(lobbyCredits(), "310.00");
}

TEST_F(VantorixAndroidTest, DailyBonusWithTheClockSetBackWaitsUntilTheLastGrantIsPassed) {
    start();
    rt.notifications.raiseReceived(1001);
    ASSERT_EQ(terminal().credits(), 3000);

    // With the grant at time T, the clock now reads T - 10000. After 3001 ms it is T - 6999, still
    // before the grant, and the event is refused. Another 10000 ms bring it to T + 3001, just past
    // the three seconds, and the next event is granted.
    rt.clock.setBase(rt.clock.nowMs() - rt.loop.now() - 10000);
    rt.loop.advance(3001);
    rt.notifications.raiseReceived(1001);
    EXPECT_EQ(terminal().credits(), 3000);

    rt.loop.advance(10000);
    rt.notifications.raiseReceived(1001);
    EXPECT_EQ(terminal().credits(), 6000);
}

TEST_F(VantorixAndroidTest, BillingStartsWithTheKeyAndLoadsTheFourProducts) {
    start();
    EXPECT_EQ(rt.billing.calls, (std::vector<std::string>{"create", "start " + VantorixAndroid::PublicKey}));
    EXPECT_EQ(app->androidBillingStatus(), VantorixAndroid::ABS_NOT_INITIALIZED);

    // The products are not asked for until the service says it is ready; the status moves on with
    // each answer, and a pack can be bought only at ABS_OK.
    rt.billing.onReady.emit();
    EXPECT_EQ(app->androidBillingStatus(), VantorixAndroid::ABS_LOADING_PRODUCTS_DETAILS);
    EXPECT_EQ(rt.billing.calls.back(), "loadItems vrx6000chips,vrx15000chips,vrx30000chips,vrx60000chips");

    rt.billing.onItemsLoaded.emit(PRODUCTS);
    EXPECT_EQ(app->androidBillingStatus(), VantorixAndroid::ABS_OK);
    EXPECT_EQ(app->products(), std::set<std::string>(PRODUCTS.begin(), PRODUCTS.end()));
}

TEST_F(VantorixAndroidTest, APackButtonShowsTheTextOfTheBillingState) {
    struct Row {
        const char* state;
        std::function<void(VantorixAndroidTest&)> arrange;
        std::string message;
        std::vector<std::string> requests;
        VantorixAndroid::AndroidBillingStatus after;
    };
    const std::vector<Row> table{
        {"no answer yet",
         [](VantorixAndroidTest&) {},
         "Current platform is not Android",
         {},
         VantorixAndroid::ABS_NOT_INITIALIZED},
        {"not supported",
         [](VantorixAndroidTest& t) { t.rt.billing.onNotSupported.emit(); },
         " In-App Billing is not supported on this device",
         {},
         VantorixAndroid::ABS_NOT_SUPPORTED},
        {"loading",
         [](VantorixAndroidTest& t) { t.rt.billing.onReady.emit(); },
         "Loading the list of products. Try again later.",
         {},
         VantorixAndroid::ABS_LOADING_PRODUCTS_DETAILS},
        {"loading failed",
         [](VantorixAndroidTest& t) {
             // After a failed load the button does two things: it shows the error and asks for the
             // list again. That is why this row expects a request and ends in the loading state.
             t.rt.billing.onReady.emit();
             t.rt.billing.onItemsFailed.emit();
         },
         "Loading the list of products error. Try again later.",
         {"loadItems vrx6000chips,vrx15000chips,vrx30000chips,vrx60000chips"},
         VantorixAndroid::ABS_LOADING_PRODUCTS_DETAILS},
        {"loaded without the pack",
         [](VantorixAndroidTest& t) { t.billingReady({"vrx15000chips"}); },
         "Invalid product ID",
         {},
         VantorixAndroid::ABS_OK},
        {"loaded empty",
         [](VantorixAndroidTest& t) { t.billingReady({}); },
         "Invalid product ID",
         {},
         VantorixAndroid::ABS_OK},
        {"loaded",
         [](VantorixAndroidTest& t) { t.billingReady(); },
         "Processing purchase",
         {"purchase vrx6000chips"},
         VantorixAndroid::ABS_OK},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.state);
        TearDown();
        rt.billing.calls.clear();
        start();
        row.arrange(*this);
        // Cleared after the state is arranged, so that the requests compared below are those the
        // button caused and not the ones from the start or the loading.
        rt.billing.calls.clear();

        shell().initPurchase(0);

        EXPECT_EQ(shell().messageText(), row.message);
        EXPECT_EQ(rt.billing.calls, row.requests);
        EXPECT_EQ(app->androidBillingStatus(), row.after);
    }
}

TEST_F(VantorixAndroidTest, APackButtonAfterAFailedLoadAsksAgainThenWaits) {
    start();
    rt.billing.onReady.emit();
    rt.billing.onItemsFailed.emit();

    // The first press starts a new load and reports the old failure. The second finds that load
    // still running, so it must show the waiting text and send no further request. Once the list
    // is in, the same button buys.
    shell().initPurchase(1);
    EXPECT_EQ(shell().messageText(), "Loading the list of products error. Try again later.");
    shell().initPurchase(1);
    EXPECT_EQ(shell().messageText(), "Loading the list of products. Try again later.");

    rt.billing.onItemsLoaded.emit(PRODUCTS);
    shell().initPurchase(1);
    EXPECT_EQ(shell().messageText(), "Processing purchase");
    EXPECT_EQ(rt.billing.calls.back(), "purchase vrx15000chips");
}

TEST_F(VantorixAndroidTest, WithoutBillingOnThePlatformNothingIsAskedOfAStore) {
    struct Row {
        const char* platform;
        bool present;
    };
    for (const Row& row : {Row{"no billing service", false}, Row{"billing not offered", true}}) {
        SCOPED_TRACE(row.platform);
        TearDown();
        rt.billing.calls.clear();
        rt.billing.supported = false;
        // Both ways of having no billing are set before the start: no service at all, or one that
        // says it is not supported. In the second case even "create" must not be called, which the
        // empty list of calls shows.
        rt.runtime.billing = row.present ? &rt.billing : nullptr;
        start();

        shell().initPurchase(2);

        EXPECT_EQ(shell().messageText(), "Current platform is not Android");
        EXPECT_EQ(rt.billing.calls, std::vector<std::string>{});
        EXPECT_EQ(app->androidBillingStatus(), VantorixAndroid::ABS_NOT_INITIALIZED);
    }
}

TEST_F(VantorixAndroidTest, EachPackCreditsItsChipsToTheBalanceAndIsConsumed) {
    struct Row {
        int pack;
        std::int64_t chips;
    };
    const std::vector<Row> table{{0, 6000}, {1, 15000}, {2, 30000}, {3, 60000}};
    for (const Row& row : table) {
        SCOPED_TRACE(PRODUCTS[static_cast<std::size_t>(row.pack)]);
        TearDown();
        // Without a fresh directory the balance bought in one row would be loaded by the next and
        // added to its result.
        std::filesystem::remove_all(rt.storageDir);
        std::filesystem::create_directories(rt.storageDir);
        start();
        billingReady();
        shell().initPurchase(row.pack);
        const std::string id = PRODUCTS[static_cast<std::size_t>(row.pack)];
        ASSERT_EQ(rt.billing.calls.back(), "purchase " + id);

        rt.billing.onPurchaseSucceeded.emit(id);

        // Chips are kept at ten times their number: the pack of 6000 gives a balance of 60000,
        // while the message names the 6000. The purchase raises the balance and leaves the credits
        // at 0, as the stored record shows.
        EXPECT_EQ(terminal().balance, row.chips * 10);
        EXPECT_EQ(terminal().helpStatus(), Terminal::HS_ADD_CHIPS);
        EXPECT_EQ(shell().messageText(), std::to_string(row.chips) + " CREDITS ADDED");
        EXPECT_EQ(rt.billing.calls.back(), "consume " + id);
        settle();
        EXPECT_EQ(rows().at("terminal_data").rfind(recordStart(0, row.chips * 10), 0), 0u);
    }
}

TEST_F(VantorixAndroidTest, TheFirstCreditedPurchaseWritesTheGuideThenTheBalanceAndALaterOneWritesOnce) {
    start();
    billingReady();
    settle();
    std::vector<std::string> records;
    // The listener is added after the start has settled, so it collects just the writes that the
    // purchases cause. Results for other names, such as the marker, are left out.
    PropertiesHolder::instance().addEventListener(PropertiesEvent::WRITE_RESULT,
                                                  [&](const PropertiesEvent& e) {
                                                      if (e.data.name == "terminal_data") {
                                                          records.push_back(e.data.value.value_or(""));
                                                      }
                                                  });
    // The stored record ends with the guide state.
    auto guideOf = [](const std::string& record) { return record.substr(record.rfind('#') + 1); };

    rt.billing.onPurchaseSucceeded.emit("vrx6000chips");
    settle();
    // The move of the guide is saved first, while the balance is still 0, and the chips follow in
    // a second record. The next purchase finds the guide already moved, so one write is enough:
    // 60000 + 60000 = 120000.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].rfind(recordStart(0, 0), 0), 0u) << records[0];
    EXPECT_EQ(guideOf(records[0]), "2");
    EXPECT_EQ(records[1].rfind(recordStart(0, 60000), 0), 0u) << records[1];
    EXPECT_EQ(guideOf(records[1]), "2");

    records.clear();
    rt.billing.onPurchaseSucceeded.emit("vrx6000chips");
    settle();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].rfind(recordStart(0, 120000), 0), 0u) << records[0];
}

TEST_F(VantorixAndroidTest, ASecondPurchaseLeavesTheGuideWhereItIs) {
    start();
    billingReady();
    rt.billing.onPurchaseSucceeded.emit("vrx6000chips");
    // The guide is set further on by hand. A purchase must move it to the chips step only from the
    // beginning, or a player who has come this far would be sent back. The balances add up: 60000
    // + 600000 = 660000.
    terminal().setHelpStatus(Terminal::HS_PLAY_GAME);

    rt.billing.onPurchaseSucceeded.emit("vrx60000chips");

    EXPECT_EQ(terminal().balance, 660000);
    EXPECT_EQ(terminal().helpStatus(), Terminal::HS_PLAY_GAME);
}

TEST_F(VantorixAndroidTest, AFailedPurchaseShowsTheTextOfItsErrorNumber) {
    struct Row {
        int error;
        std::string text;
    };
    // The rows 0, 1, -1011 and 12345 have no text of their own; three of them lie right beside the
    // listed numbers and so catch a range drawn too wide. The leading space in one text is part of
    // what is shown.
    const std::vector<Row> table{
        {9454, "Another purchase is already in progress"},
        {4040, " Consumable not yet loaded in inventory"},
        {8, "Item Not Owned"},
        {7, "Item already owned. Try again later"},
        {6, "General Error"},
        {5, "Developer Error"},
        {4, "Item not available"},
        {3, "Billing service not available"},
        {2, "Unknown Server Response"},
        {-1001, "Remote exception during initialization"},
        {-1002, "Bad response received"},
        {-1003, "Purchase signature verification failed"},
        {-1004, "Send intent failed"},
        {-1005, "Purchase was canceled"},
        {-1006, "Unknown purchase response"},
        {-1007, "Missing Token"},
        {-1008, "Unknown Error"},
        {-1009, "Subscriptions Not Available"},
        {-1010, "Invalid Consumption Attempt"},
        {0, "Undefined error"},
        {1, "Undefined error"},
        {-1011, "Undefined error"},
        {12345, "Undefined error"},
    };
    start();
    billingReady();
    for (const Row& row : table) {
        SCOPED_TRACE("error " + std::to_string(row.error));
        rt.billing.calls.clear();

        rt.billing.onPurchaseFailed.emit("vrx30000chips", row.error);

        EXPECT_EQ(shell().messageText(), row.text);
        EXPECT_EQ(VantorixAndroid::getDescriptionErrorId(row.error), row.text);
        // Only an item the store says is owned already is consumed, so that it can be bought again.
        const std::vector<std::string> consumed =
            row.error == 7 ? std::vector<std::string>{"consume vrx30000chips"} : std::vector<std::string>{};
        EXPECT_EQ(rt.billing.calls, consumed);
        EXPECT_EQ(terminal().balance, 0);
        EXPECT_EQ(terminal().helpStatus(), Terminal::HS_REFILL_BALANCE);
    }
}

TEST_F(VantorixAndroidTest, AnUnknownBoughtItemCreditsNothingAndIsStillConsumed) {
    start();
    billingReady();

    rt.billing.onPurchaseSucceeded.emit("vrx999chips");

    EXPECT_EQ(shell().messageText(), "UNDEFINED PURCHASE ID");
    EXPECT_EQ(terminal().balance, 0);
    // Consuming the item although its id is unknown keeps it from staying owned, where it would
    // block a later purchase of the same id.
    EXPECT_EQ(rt.billing.calls.back(), "consume vrx999chips");
}

TEST_F(VantorixAndroidTest, APurchaseResultBeforeTheShellIsCreditedOnceItIsBuilt) {
    launch();
    rt.billing.onReady.emit();
    rt.billing.onItemsLoaded.emit(PRODUCTS);
    rt.billing.onPurchaseSucceeded.emit("vrx60000chips");
    // The two results are held back in the order they came. With no terminal to credit, consuming
    // the bought item now would lose the chips if the start then failed.
    rt.billing.onPurchaseFailed.emit("vrx6000chips", 7);
    EXPECT_EQ(std::count_if(rt.billing.calls.begin(), rt.billing.calls.end(),
                            [](const std::string& c) { return c.rfind("consume", 0) == 0; }),
              0);

    settle();

    EXPECT_EQ(terminal().balance, 600000);
    // The held results are handled one after the other, so the message of the later one, the
    // failed purchase, is what remains on the screen, though the chips of the first are credited.
    EXPECT_EQ(shell().messageText(), "Item already owned. Try again later");
    EXPECT_EQ(std::vector<std::string>(rt.billing.calls.end() - 2, rt.billing.calls.end()),
              (std::vector<std::string>{"consume vrx60000chips", "consume vrx6000chips"}));
    settle();
    EXPECT_EQ(rows().at("terminal_data").rfind(recordStart(0, 600000), 0), 0u);
}

TEST_F(VantorixAndroidTest, APurchaseResultOnAnotherPageIsCreditedAllTheSame) {
    StoreFile::write(rt.storageDir,
                     {{"notifications_data", "1001"},
                      {"terminal_data", vx::test::AppHarness::storedRecord(0, Terminal::HS_REFILL_BALANCE)}});
    start();
    billingReady();
    ASSERT_NE(lobby(), nullptr);

    rt.billing.onPurchaseSucceeded.emit("vrx15000chips");

    EXPECT_EQ(terminal().balance, 150000);
    EXPECT_EQ(shell().messageText(), "15000 CREDITS ADDED");
    // The lobby's meter shows credits, and a purchase fills the balance, so it stays at "0.00"
    // while the terminal has gained 150000.
    EXPECT_EQ(lobbyCredits(), "0.00");
}

} // namespace
