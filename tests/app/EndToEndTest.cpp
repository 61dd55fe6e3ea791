// The app as the program runs it offscreen, twice on one data directory: the runtime's notification and
// billing stand-ins, the start, a script through the control handler, and the flush at the end of the run.
#include "app/AppEntry.h"

#include "app/StoreFile.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "frontend/ScriptRunner.h"
#include "platform/LocalNotificationService.h"
#include "platform/SandboxBillingService.h"
#include "platform/TextField.h"
#include "properties/PropertiesHolder.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/SoundManager.h"
#include "support/TestRuntime.h"
#include "terminal/PasswordHash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using vx::test::StoreFile;

// Each path ends in a slash, so a child's name is appended as it stands: PANEL + "next_btn" is
// "app/game_client_mc/screen_mc/page_frame_mc/control_panel_mc/art_mc/next_btn". Each constant is
// built from one above it, so their order matters.
const std::string APP = "app/game_client_mc/";
const std::string PAGE = APP + "screen_mc/page_frame_mc/";
const std::string PANEL = PAGE + "control_panel_mc/art_mc/";
const std::string LOBBY = PAGE + "game_selector_mc/art_mc/";

// One run of the program in its offscreen mode, from the start to the normal end of the run.
class AppRun {
public:
    // The singletons are reset first because they belong to the process: without that, a second
    // run could answer from what the first one held in memory and not from the file. The directory
    // and the two services go into the runtime before startApp, and the pending work is run so
    // that the store's answers have arrived before the first script step.
    explicit AppRun(const std::filesystem::path& dataDir)
        : notifications(rt.loop, rt.clock, dataDir), billing(rt.loop), canvas(fonts),
          runner(rt.stage, rt.loop, canvas) {
        PropertiesHolder::resetInstance();
        SoundManager::reset();
        Common::resetRandomPool();
        rt.runtime.storageDir = dataDir;
        rt.runtime.notifications = &notifications;
        rt.runtime.billing = &billing;
        AppOptions options;
        options.dataDir = dataDir;
        startApp(options);
        rt.loop.runPending();
        vx::ScriptRunner::setControlHandler(pressControlButton);
    }
    // The control handler is static and would outlive this run, so it is taken away first. Queued
    // work is then drained and stopApp called while the store's singleton still exists; resetting
    // it earlier would leave stopApp without the records it has to flush. The tests read the file
    // after this destructor for that reason.
    ~AppRun() {
        vx::ScriptRunner::setControlHandler({});
        rt.loop.drainWork();
        stopApp();
        rt.stage.removeAllChildren();
        PropertiesHolder::resetInstance();
        SoundManager::reset();
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    ::testing::AssertionResult script(const std::string& steps) {
        // The steps are fed to the runner as a stream, one per line. A failed step comes back with
        // its line number, text and message, which become the assertion's text, so a long script
        // shows where it stopped.
        std::istringstream in(steps);
        if (auto failure = runner.run(in)) {
            return ::testing::AssertionFailure()
                   << "line " << failure->line << " \"" << failure->text << "\": " << failure->message;
        }
        return ::testing::AssertionSuccess();
    }

    // The text of a field, "(none)" when the path leads to no text field on the stage.
    std::string text(const std::string& path) const {
        auto field = std::dynamic_pointer_cast<vx::TextField>(rt.stage.find(path));
        return field ? field->text() : "(none)";
    }
    bool has(const std::string& path) const { return rt.stage.find(path) != nullptr; }

    // Members are built in this order and destroyed in reverse. The runtime comes first because
    // the services and the runner take its loop, clock and stage; the fonts come before the canvas
    // and the canvas before the runner for the same reason.
    vx::test::TestRuntime rt;
    vx::LocalNotificationService notifications;
    vx::SandboxBillingService billing;
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas;
    vx::ScriptRunner runner;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The iteration count is a static setting shared by the whole process, so the old value is
        // kept here and put back in TearDown. The lower count shortens each hashing of a password,
        // and these tests set and enter several.
        _iterations = PasswordHash::iterations();
        PasswordHash::setIterations(1000);
        // The process id separates test programs running at the same time, the clock value
        // separates tests within one process. Both runs of a test use the one directory made here.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dataDir = std::filesystem::temp_directory_path() /
                  ("vantorix-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(stamp));
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        PasswordHash::setIterations(_iterations);
        // With an error code the removal reports a failure without throwing, so leftovers in the
        // temporary directory do not fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    std::filesystem::path dataDir;

private:
    int _iterations = 0;
};

TEST_F(EndToEnd, PasswordsPurchaseAndChipsOnTheMachineSurviveARestart) {
    std::string record;
    {
        // The run has a scope of its own: its destructor flushes the store, and the reads below it
        // need the finished file.
        AppRun run(dataDir);
        ASSERT_TRUE(run.has(PANEL + "admin_password_txt")) << "the first start shows the password set-up";
        ASSERT_TRUE(run.script("press 0"));
        ASSERT_TRUE(run.has(PANEL + "admin_password_txt")) << "the set-up page takes no control code";

        ASSERT_TRUE(run.script("click " + PANEL +
                               "admin_password_txt\n"
                               "type admin123\n"
                               "click " +
                               PANEL +
                               "manager_password_txt\n"
                               "type manager1\n"
                               "click " +
                               PANEL +
                               "next_btn\n"
                               "wait 100\n"));
        ASSERT_EQ(run.text(LOBBY + "balance_txt"), "0.00");

        // The administrator's login is a long press of button 1; the shop buys the first pack.
        ASSERT_TRUE(run.script("hold 1 2100\n"
                               "click " +
                               PANEL +
                               "admin_password_txt\n"
                               "type admin123\n"
                               "click " +
                               PANEL +
                               "next_btn\n"
                               "click " +
                               PANEL + "payment1_btn\n"));
        // The purchase is answered by a later turn of the loop. Right after the click the message
        // still says that it is being processed; the 1100 ms wait lets the sandbox service's
        // answer arrive.
        EXPECT_EQ(run.text(APP + "screen_mc/message_box_mc/message_txt"), "Processing purchase");
        ASSERT_TRUE(run.script("wait 1100"));
        EXPECT_EQ(run.text(APP + "screen_mc/message_box_mc/message_txt"), "6000 CREDITS ADDED");
        EXPECT_EQ(run.text(PANEL + "balance_txt"), "6000");
        EXPECT_FALSE(run.billing.owns("vrx6000chips")) << "the bought pack is consumed";

        // Button 8 of the lobby opens the add-credits page once the message over its fields has gone; 500
        // chips go onto the slot machine.
        ASSERT_TRUE(run.script("click " + PANEL +
                               "back_btn\n"
                               "wait 3000\n"
                               "press 8\n"
                               "click " +
                               PANEL +
                               "amount_txt\n"
                               "key BackSpace\n"
                               "type 500\n"
                               "click " +
                               PANEL +
                               "manager_password_txt\n"
                               "type manager1\n"
                               "click " +
                               PANEL +
                               "next_btn\n"
                               "wait 100\n"));
        EXPECT_EQ(run.text(LOBBY + "balance_txt"), "500.00");
    }

    auto rows = StoreFile::read(dataDir);
    EXPECT_EQ(rows["notifications_data"], "1001");
    record = rows["terminal_data"];
    // credits, maxWin, balance, totalIn, totalOut, winLimit, percentage, updateId, then the two password
    // hashes and the guide at "play a game".
    EXPECT_EQ(record.rfind("5000#50000#55000#5000#0#250000#88#0#pbkdf2$", 0), 0u) << record;
    EXPECT_EQ(record.substr(record.size() - 2), "#3") << record;
    EXPECT_EQ(record.find("admin123"), std::string::npos);
    EXPECT_EQ(record.find("manager1"), std::string::npos);

    {
        AppRun run(dataDir);
        EXPECT_FALSE(run.has(PANEL + "admin_password_txt"));
        EXPECT_EQ(run.text(LOBBY + "balance_txt"), "500.00");
        EXPECT_TRUE(run.script("press 8")) << "control buttons answer once the shell is up";
        EXPECT_TRUE(run.has(PANEL + "amount_txt"));
    }
    // The second run opened a page but moved no chips, so the record must be the same to the last
    // character, hashes included.
    EXPECT_EQ(StoreFile::read(dataDir)["terminal_data"], record);
}

TEST_F(EndToEnd, AnEndWithTheLatestRecordUnsavedIsNoSuccessAndWritesItOnceMore) {
    // The marker is stored beforehand so that the start has nothing to write and gets past the
    // refusing trigger. This call also creates the table on which the trigger is set.
    StoreFile::write(dataDir, {{"notifications_data", "1001"}});
    StoreFile::exec(dataDir, "CREATE TRIGGER refuse BEFORE INSERT ON properties "
                             "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;");
    AppRun run(dataDir);
    ASSERT_TRUE(run.script("click " + PANEL + "admin_password_txt\ntype admin123\nclick " + PANEL +
                           "manager_password_txt\ntype manager1\nclick " + PANEL + "next_btn\nwait 100\n"));
    EXPECT_EQ(run.text(APP + "screen_mc/message_box_mc/message_txt"), GameClient::SAVE_FAILED_MESSAGE);
    // stopApp reports whether the latest record reached the file. It is called three times here:
    // refused, then successful after the trigger is dropped, then once more by the run's
    // destructor, so it has to bear repetition.
    EXPECT_FALSE(stopApp());
    EXPECT_EQ(StoreFile::read(dataDir).count("terminal_data"), 0u);

    StoreFile::exec(dataDir, "DROP TRIGGER refuse");
    EXPECT_TRUE(stopApp()) << "the end does not wait for the next retry";
    EXPECT_EQ(StoreFile::read(dataDir)["terminal_data"].rfind("0#50000#0#0#0#250000#88#0#pbkdf2$", 0), 0u);
}

} // namespace
