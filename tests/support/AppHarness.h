// A headless terminal for tests: the shell built on the test runtime (virtual clock, stage, sound log), with
// helpers to press and hold the control buttons, click display paths and read texts, frames and lamps.
#pragma once

#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "shell/GameClient.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

class AppHarness {
public:
    // Where the shell and its page frame sit on the stage.
    static constexpr const char* SHELL = "game_client_mc";
    static constexpr const char* PAGE_FRAME = "game_client_mc/screen_mc/page_frame_mc";

    struct Options {
        int width = TestRuntime::STAGE_WIDTH;
        int height = TestRuntime::STAGE_HEIGHT;
        // The stored terminal record; none is a first start.
        std::optional<std::string> terminalData;
        std::vector<std::string> purchaseIDs{"vrx6000chips", "vrx15000chips", "vrx30000chips",
                                             "vrx60000chips"};
        // The page classes; tests register what they need (none builds an empty screen frame).
        GameClient::Screens screens;
    };

    // A terminal record with the given credits and guide state and, when `passwordsSet`, both passwords set
    // to `password` (hashed as the terminal stores them, at a cost fit for tests).
    static std::string storedRecord(std::int32_t credits, int helpStatus, bool passwordsSet = true,
                                    const std::string& password = "admin1");

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    TestRuntime& runtime() { return *_runtime; }
    EventLoop& loop() { return _runtime->loop; }
    Stage& stage() { return _runtime->stage; }
    GameClient& shell() { return *_shell; }
    const std::shared_ptr<GameClient>& shellPtr() const { return _shell; }

    // What the shell handed to its callbacks: terminal records to save, product ids to buy.
    const std::vector<std::string>& savedRecords() const { return _saved; }
    const std::vector<std::string>& purchases() const { return _purchases; }

    // Virtual time; each runs what falls due.
    void advance(std::int64_t ms) { loop().advance(ms); }
    void runPending() { loop().runPending(); }

    // Control button `button` pressed briefly or held for `ms` (down, the clock moved, up), as a script does.
    ::testing::AssertionResult press(int button);
    ::testing::AssertionResult hold(int button, std::int64_t ms);
    // Pointer down and up at the centre of the object at the path (child names from the stage joined by "/"),
    // which must be visible on the stage; the pointer lands on whatever is topmost there.
    ::testing::AssertionResult click(const std::string& path);

    // The object at a path from the stage, or null.
    DisplayPtr find(const std::string& path) const;
    // The object at a path under the page frame ("game_selector_mc/art_mc/balance_txt"), or null.
    DisplayPtr findOnPage(const std::string& path) const;
    // The text of a text field, the frame of a clip; they fail the test (and give "" / 0) when the path
    // does not lead to one.
    std::string text(const std::string& path) const;
    int frame(const std::string& path) const;
    // Whether the object and every parent up to the stage are visible.
    bool visible(const std::string& path) const;
    // Lamp frames of the ten control buttons, in index order (1 off, 2 lit, 3 pressed).
    std::vector<int> lamps() const;
    // The page in the screen frame, or null.
    DisplayPtr page() const;
    std::string dump() const { return _runtime->stage.dump(); }
    // The sounds started after entry `mark` of the sound log, each with its time from `origin`.
    std::vector<std::pair<std::int64_t, std::string>> soundStartsAfter(std::size_t mark,
                                                                       std::int64_t origin) const;

private:
    std::unique_ptr<TestRuntime> _runtime;
    std::vector<std::string> _saved;
    std::vector<std::string> _purchases;
    std::shared_ptr<GameClient> _shell;
};

} // namespace vx::test
