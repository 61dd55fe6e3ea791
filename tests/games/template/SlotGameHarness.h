// A headless terminal with the reference game registered for id 1, and what the game tests need around it:
// scripted outcomes through the shared random pool, the sounds started at each reel step, the cells on show.
#pragma once

#include "games/GameCatalog.h"
#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "games/template/ScriptedRuntime.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/Common.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

// A terminal record like AppHarness::storedRecord, at another payout percentage.
inline std::string recordAt(std::int32_t credits, int percentage) {
    std::string record = AppHarness::storedRecord(credits, Terminal::HS_DISABLED);
    const std::string standard = "#250000#88#";
    record.replace(record.find(standard), standard.size(), "#250000#" + std::to_string(percentage) + "#");
    return record;
}

// Fills the shared pool now so that its next pooled requests return `served` in order; ordinary numbers
// follow. The pool serves its most recently drawn number first, so the script goes in reverse.
inline void scriptPool(ScriptedRandom& random, const std::vector<double>& served) {
    Common::resetRandomPool();
    random.clear();
    std::mt19937_64 engine(11);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const std::size_t fillers = Common::RAND_POOL_SIZE - served.size() - 1;
    for (std::size_t i = 0; i < fillers; ++i) {
        random.push(uniform(engine));
    }
    for (auto it = served.rbegin(); it != served.rend(); ++it) {
        random.push(*it);
    }
    random.push(0.5); // taken by the request below, which makes the fill happen now
    Common::rand(false);
}

// The pooled numbers of a spin that passes the forced-loss test and takes `field` as its first candidate;
// `freeGamesTotal` is the record's free games when the spin is drawn.
inline std::vector<double> spinOf(const SlotRules& rules, const SlotRules::Field& field,
                                  int freeGamesTotal = 0) {
    std::vector<double> numbers{0.999};
    const std::vector<double> cells = numbersForField(rules, field, freeGamesTotal);
    numbers.insert(numbers.end(), cells.begin(), cells.end());
    return numbers;
}

// The pooled number of a paid spin that loses outright.
inline std::vector<double> forcedLoss() {
    return {0.0};
}

// A field that pays nothing on any line: no two neighbouring columns share a symbol, no wild, no scatter.
inline SlotRules::Field quietField() {
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 0, 4, 5, 3};
}

class SlotGameHarness {
public:
    static constexpr const char* GAME = "game_client_mc/screen_mc/page_frame_mc/marivique_game_mc/";

    // A terminal with `credits` units at `percentage`, in the lobby; `extra` registers further screens.
    explicit SlotGameHarness(std::int32_t credits, int percentage = 88,
                             std::function<void(GameClient::Screens&)> extra = {}) {
        AppHarness::Options options;
        options.terminalData = recordAt(credits, percentage);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>().addGame(
            1, GameCatalog::find(1)->screen);
        if (extra) {
            extra(options.screens);
        }
        app = std::make_unique<AppHarness>(std::move(options));
    }

    AppHarness& operator*() { return *app; }
    AppHarness* operator->() { return app.get(); }

    Terminal& terminal() { return app->shell().terminal(); }
    GameProperties& record() { return GameProperties::of(terminal(), 1); }
    InputInterface& input() { return app->shell().inputInterface(); }
    void send(int code) { input().ctrlInput(code); }

    // Opens the game as the lobby does: code 0 on its selected first tile.
    void openFromLobby() { send(0); }
    SlotGame* game() const { return dynamic_cast<SlotGame*>(app->page().get()); }
    int status() const { return game() ? game()->gameStatus() : -99; }

    std::string text(const std::string& child) const { return app->text(GAME + child); }
    int frame(const std::string& child) const { return app->frame(GAME + child); }
    bool visible(const std::string& child) const { return app->visible(GAME + child); }
    vx::DisplayPtr find(const std::string& child) const { return app->find(GAME + child); }
    std::string messageText() const { return text("message_mc/message_txt"); }

    // The symbols on show, cell reel × 3 + row, from the clips standing at each row.
    std::vector<int> visibleCells() const {
        std::vector<int> cells;
        const SlotGame* g = game();
        for (int reel = 0; reel < g->slotRules().reels(); ++reel) {
            for (int row = 0; row < SlotRules::ROWS; ++row) {
                vx::ClipPtr cell = g->getSlotMc(reel, row);
                cells.push_back(cell ? cell->currentFrame() - 1 : -1);
            }
        }
        return cells;
    }

    // A spin whose first candidate is `field`, started by `code`, with `pooled` numbers after its draws in
    // the pool (the double-up's picks); returns once the reels have landed. `freeGamesTotal` is the record's
    // free games when the spin is drawn.
    void spin(const SlotRules::Field& field, const std::vector<double>& pooled = {}, int freeGamesTotal = 0,
              int code = 7) {
        std::vector<double> numbers = spinOf(game()->slotRules(), field, freeGamesTotal);
        numbers.insert(numbers.end(), pooled.begin(), pooled.end());
        scriptPool(app->runtime().random, numbers);
        send(code);
        app->advance(LANDING_MS);
    }
    static constexpr std::int64_t LANDING_MS = 43 * 40;

    // The sounds started from `since` on, each with its time from `since`.
    std::vector<std::pair<std::int64_t, std::string>> startsSince(std::int64_t since) const {
        std::vector<std::pair<std::int64_t, std::string>> starts;
        for (const auto& entry : app->runtime().sounds.entries()) {
            if (entry.event == "start" && entry.timeMs >= since) {
                starts.emplace_back(entry.timeMs - since, entry.libraryName);
            }
        }
        return starts;
    }
    // Where the sound log stands now, and the sounds started after that mark, each with its time from
    // `origin`.
    std::size_t soundMark() const { return app->runtime().sounds.entries().size(); }
    std::vector<std::pair<std::int64_t, std::string>> startsAfter(std::size_t mark,
                                                                  std::int64_t origin) const {
        return app->soundStartsAfter(mark, origin);
    }
    bool isPlaying(const std::string& sound) const {
        for (const std::string& name : app->runtime().sounds.playing()) {
            if (name == sound) {
                return true;
            }
        }
        return false;
    }

    // Advances one 40 ms reel step at a time from now and records, per step, the sounds started in it.
    struct Steps {
        std::vector<std::vector<std::string>> started; // index = step number, from 1
        int blockLifted = 0;                           // the first step after which the block was gone
    };
    Steps runReels(int steps, const std::string& scrollingBlock) {
        Steps result;
        result.started.resize(static_cast<std::size_t>(steps) + 1);
        for (int step = 1; step <= steps; ++step) {
            const std::size_t before = app->runtime().sounds.entries().size();
            app->advance(40);
            const auto& entries = app->runtime().sounds.entries();
            for (std::size_t i = before; i < entries.size(); ++i) {
                if (entries[i].event == "start") {
                    result.started[static_cast<std::size_t>(step)].push_back(entries[i].libraryName);
                }
            }
            if (result.blockLifted == 0 && input().ctrlBlocking().count(scrollingBlock) == 0) {
                result.blockLifted = step;
            }
        }
        return result;
    }
    // The steps at which a sound started.
    static std::vector<int> stepsOf(const Steps& steps, const std::string& sound) {
        std::vector<int> found;
        for (std::size_t step = 1; step < steps.started.size(); ++step) {
            for (const std::string& name : steps.started[step]) {
                if (name == sound) {
                    found.push_back(static_cast<int>(step));
                }
            }
        }
        return found;
    }

    std::unique_ptr<AppHarness> app;
};

} // namespace vx::test
