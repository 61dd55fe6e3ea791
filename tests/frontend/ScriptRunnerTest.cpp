// Offscreen scripts: each step acts on the stage or the virtual clock, and a step that cannot be carried out
// stops the script with its line.
#include "frontend/ScriptRunner.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "platform/EventLoop.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Scripts are fed to a runner over a small hand-built stage, and the effects are read back from
// the stage, the virtual clock, the control handler or the files a script writes. A run returns an
// empty optional on success, so EXPECT_FALSE(run(...)) means that the script went through. The
// fixture tests share one layout of field, button and hidden clip; the last test uses a page from
// the asset library instead. Files are read here in binary mode, so that line ends are compared
// exactly as written.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The panel sits at 100,100 and the button's face is 60 by 30, so on the stage the button covers x
// 100 to 160 and y 100 to 130. The click test relies on these numbers.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = std::make_shared<vx::TextField>();
        field->name = "name_txt";
        field->input = true;
        field->boxWidth = 120;
        field->boxHeight = 24;
        field->x = 10;
        field->y = 10;
        stage.addChild(field);

        button = std::make_shared<vx::Button>();
        button->name = "ok_btn";
        vx::Shape face;
        face.rect = {0, 0, 60, 30};
        face.fill = 0xFF00A000;
        button->graphics = {face};
        auto panel = std::make_shared<vx::MovieClip>();
        panel->name = "panel_mc";
        panel->x = 100;
        panel->y = 100;
        panel->addChild(button);
        stage.addChild(panel);

        // Only the parent is made invisible, so a click on inner_mc has to be refused because of
        // its ancestor, not because of its own flag.
        auto hidden = std::make_shared<vx::MovieClip>();
        hidden->name = "hidden_mc";
        hidden->visible = false;
        auto inside = std::make_shared<vx::MovieClip>();
        inside->name = "inner_mc";
        inside->graphics = {face};
        hidden->addChild(inside);
        stage.addChild(hidden);
    }

    // The handler is static and outlives the fixture, while the test's lambda refers to a local
    // vector. Clearing it also keeps the "no control buttons are registered" row independent of
    // test order.
    void TearDown() override { vx::ScriptRunner::setControlHandler(nullptr); }

    std::optional<vx::ScriptRunner::Failure> run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in);
    }

    std::filesystem::path temp(const std::string& name) { return rt.storageDir / name; }

    // Declaration order matters: loop and stage refer into rt, canvas is built on fonts, and
    // runner takes the stage, loop and canvas.
    vx::test::TestRuntime rt;
    vx::EventLoop& loop = rt.loop;
    vx::Stage& stage = rt.stage;
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas{fonts};
    vx::ScriptRunner runner{stage, loop, canvas};
    std::shared_ptr<vx::TextField> field;
    std::shared_ptr<vx::Button> button;
};

TEST_F(ScriptRunnerTest, AFailingStepStopsTheScriptWithItsLine) {
    // A day is 24 x 60 x 60 x 1000 = 86400000 ms, so 86400001 is the first value over the limit.
    // The value of twenty nines does not fit in 64 bits and has to be refused as a number, not
    // wrapped.
    struct Row {
        std::string step;
        std::string message; // a part of the reason
    } rows[] = {
        {"click panel_mc/cancel_btn", "no object at panel_mc/cancel_btn"},
        {"click #7/ok_btn", "no object at #7/ok_btn"},
        {"click hidden_mc/inner_mc", "hidden_mc/inner_mc is not visible"},
        {"click", "needs the path"},
        {"jump 3", "unknown command \"jump\""},
        {"wait -5", "milliseconds"},
        {"wait soon", "milliseconds"},
        {"wait 86400001", "at most a day"},
        {"wait 99999999999999999999", "milliseconds"},
        {"hold 7 86400001", "milliseconds"},
        {"key Escape", "unknown key \"Escape\""},
        {"type hello", "no input field has the focus"},
        {"press 7", "no control buttons are registered"},
        {"press seven", "button number"},
        {"hold 7", "milliseconds"},
        {"shot " + (temp("missing") / "dir" / "x.png").string(), "cannot write"},
        {"dump " + (temp("missing") / "dir" / "x.txt").string(), "cannot write"},
    };
    for (const Row& r : rows) {
        vx::EventLoop::Mode mode = loop.mode();
        // The exact clock comparison below holds only when time moves by script steps alone.
        ASSERT_EQ(mode, vx::EventLoop::Mode::Virtual);
        std::int64_t before = loop.now();
        auto failure = run("wait 10\n# a comment\n\n  " + r.step + "\nwait 1000\n");
        ASSERT_TRUE(failure) << r.step;
        EXPECT_EQ(failure->line, 4) << r.step;
        EXPECT_EQ(failure->text, "  " + r.step);
        EXPECT_NE(failure->message.find(r.message), std::string::npos) << r.step << ": " << failure->message;
        // Only the first wait may count; had the script gone on, the trailing wait would have put
        // the clock at before + 1010.
        EXPECT_EQ(loop.now(), before + 10) << r.step << ": the steps after a failure do not run";
    }
}

TEST_F(ScriptRunnerTest, AFolderOrAMissingFileIsNoScript) {
    for (const std::filesystem::path& path : {rt.storageDir, temp("missing.txt")}) {
        auto failure = runner.runFile(path);
        ASSERT_TRUE(failure) << path;
        EXPECT_EQ(failure->line, 0);
        EXPECT_NE(failure->message.find(path.string()), std::string::npos) << failure->message;
    }
}

TEST_F(ScriptRunnerTest, WaitMovesTheVirtualClockAndRunsWhatFallsDue) {
    bool fired = false;
    loop.setTimeout(200, [&] { fired = true; });
    // One millisecond short of the timer, which pins the exact moment at which it falls due.
    EXPECT_FALSE(run("wait 199"));
    EXPECT_FALSE(fired);
    // The carriage return of a Windows line end must not become part of the number.
    EXPECT_FALSE(run("wait 1\r\n"));
    EXPECT_TRUE(fired);
    EXPECT_EQ(loop.now(), 200);
}

TEST_F(ScriptRunnerTest, ClicksTypingAndKeysReachTheStage) {
    int clicks = 0;
    button->onClick.connect([&](const vx::PointerEvent& e) {
        ++clicks;
        // A click lands in the middle of the object: 100 + 60 / 2 = 130 and 100 + 30 / 2 = 115.
        // The unnamed clip put in between is given no offset, so the point stays the same.
        EXPECT_DOUBLE_EQ(e.stage.x, 130);
        EXPECT_DOUBLE_EQ(e.stage.y, 115);
    });
    auto dump = temp("dump.txt");
    auto unnamed = std::make_shared<vx::MovieClip>();
    unnamed->addChild(button);
    // Without a name, the clip can be reached only by position, as #0 in the path below.
    stage.find("panel_mc")->addChild(unnamed);
    EXPECT_FALSE(run("click panel_mc/#0/ok_btn\n"
                     "click name_txt\n"
                     "type Съешь  ещё\n"
                     "key BackSpace\n"
                     "dump " +
                     dump.string() + "\n"));
    EXPECT_EQ(clicks, 1);
    // BackSpace takes away a whole character: the final "ё" is two bytes in UTF-8, and both must
    // go.
    EXPECT_EQ(field->text(), "Съешь  ещ") << "type keeps the line's inner spaces";
    std::vector<std::string> keys;
    stage.onKeyDown.connect([&](const std::string& k) { keys.push_back("down " + k); });
    stage.onKeyUp.connect([&](const std::string& k) { keys.push_back("up " + k); });
    // The script's click left the focus on name_txt; it is dropped so that the digit key is tried
    // with no input field active.
    stage.setFocus(nullptr);
    EXPECT_FALSE(run("key 7\n"));
    EXPECT_EQ(keys, (std::vector<std::string>{"down 7", "up 7"})) << "a digit key goes down and up";
    std::string written = readFile(dump);
    EXPECT_NE(written.find("name_txt text visible x=10 y=10 text=\"Съешь  ещ\"\n"), std::string::npos)
        << written;
}

TEST_F(ScriptRunnerTest, ControlStepsGoThroughTheRegisteredHandler) {
    std::vector<std::pair<int, int>> calls;
    vx::ScriptRunner::setControlHandler([&](int code, int holdMs) {
        calls.emplace_back(code, holdMs);
        // Codes 7 and 3 are accepted and 12 is refused; a false result is what turns the press
        // into a failed step.
        return code < 10;
    });
    EXPECT_FALSE(run("press 7\nhold 3 2500\n"));
    // A press reaches the handler as a hold of 0 ms.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, 0}, {3, 2500}}));
    auto failure = run("press 12\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "control button 12 could not be pressed");
}

TEST(ScriptRunnerOnTheFixturePage, TypedTextShowsInTheDumpAndThePasswordAsStars) {
    vx::test::TestRuntime rt;
    auto page = rt.assets.createClip("TestFixturePage");
    page->name = "page_mc";
    rt.stage.addChild(page);
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    vx::ScriptRunner runner(rt.stage, rt.loop, canvas);
    auto dump = rt.storageDir / "dump.txt";
    auto shot = rt.storageDir / "shot.png";
    std::istringstream script("click page_mc/name_txt\n"
                              "type Вася V\n"
                              "click page_mc/secret_txt\n"
                              "type пароль1\n"
                              "key BackSpace\n"
                              "click page_mc/ok_btn\n"
                              "wait 100\n"
                              "shot " +
                              shot.string() +
                              "\n"
                              "dump " +
                              dump.string() + "\n");
    auto failure = runner.run(script);
    ASSERT_FALSE(failure) << failure->line << ": " << failure->message;
    std::string written = readFile(dump);
    EXPECT_NE(written.find("page_mc/name_txt text visible x=20 y=90 text=\"Вася V\""), std::string::npos)
        << written;
    // Seven characters were typed and one deleted, which leaves six stars. The stars count
    // characters: the remaining "пароль" is 12 bytes long.
    EXPECT_NE(written.find("page_mc/secret_txt text visible x=20 y=140 text=\"******\""), std::string::npos)
        << written;
    // file_size throws when the file does not exist, so a missing picture fails the test as well
    // as an empty one.
    EXPECT_TRUE(std::filesystem::file_size(shot) > 0);
}

} // namespace
