// A headless terminal with the catalog's screens registered under their lobby ids, for the tests of the
// games built on the reference one: opening a game, scripting its spins, reading its children and sounds.
#pragma once

#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

inline GameClient::Screens nineLineScreens() {
    GameClient::Screens screens;
    screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
    GameCatalog::addTo(screens);
    return screens;
}

class NineLineHarness {
public:
    // A terminal with `credits` units at `percentage`, in the lobby; `title` names the game the helpers read.
    NineLineHarness(std::string title, int gameId, std::int32_t credits, int percentage = 88)
        : _title(std::move(title)), _gameId(gameId) {
        AppHarness::Options options;
        options.terminalData = recordAt(credits, percentage);
        options.screens = nineLineScreens();
        app = std::make_unique<AppHarness>(std::move(options));
        std::string lower = _title;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        _path = std::string(AppHarness::PAGE_FRAME) + "/" + lower + "_game_mc/";
    }

    AppHarness& operator*() { return *app; }
    AppHarness* operator->() { return app.get(); }

    Terminal& terminal() { return app->shell().terminal(); }
    GameProperties& record() { return GameProperties::of(terminal(), _gameId); }
    InputInterface& input() { return app->shell().inputInterface(); }
    void send(int code) { input().ctrlInput(code); }
    void open() { app->shell().initGame(_gameId); }
    SlotGame* game() const { return dynamic_cast<SlotGame*>(app->page().get()); }
    int status() const { return game() ? game()->gameStatus() : -99; }
    const std::string& title() const { return _title; }
    std::string key(const std::string& role) const { return _title + role; }

    // The next paid or free spin takes `field` as its first candidate.
    void scriptSpin(const SlotRules::Field& field) {
        scriptPool(app->runtime().random, spinOf(game()->slotRules(), field, record().freeGames));
    }

    std::string text(const std::string& child) const { return app->text(_path + child); }
    int frame(const std::string& child) const { return app->frame(_path + child); }
    bool visible(const std::string& child) const { return app->visible(_path + child); }
    vx::DisplayPtr find(const std::string& child) const { return app->find(_path + child); }
    std::string messageText() const { return text("message_mc/message_txt"); }

    // Library names of the sounds started since `from` entries of the log, in order.
    std::vector<std::string> startedSince(std::size_t from) const {
        std::vector<std::string> names;
        const auto& entries = app->runtime().sounds.entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (entries[i].event == "start") {
                names.push_back(entries[i].libraryName);
            }
        }
        return names;
    }
    std::size_t soundMark() const { return app->runtime().sounds.entries().size(); }
    std::vector<std::string> playing() const { return app->runtime().sounds.playing(); }

    // Advances one 40 ms step at a time, recording per step the sounds that start in it.
    struct Steps {
        std::vector<std::vector<std::string>> started; // index = step number, from 1
        int blockLifted = 0; // the first step after which the scrolling block was gone
    };
    Steps runReels(int steps) {
        Steps result;
        result.started.resize(static_cast<std::size_t>(steps) + 1);
        const std::string block = key("Scrolling");
        for (int step = 1; step <= steps; ++step) {
            const std::size_t before = soundMark();
            app->advance(40);
            result.started[static_cast<std::size_t>(step)] = startedSince(before);
            if (result.blockLifted == 0 && input().ctrlBlocking().count(block) == 0) {
                result.blockLifted = step;
            }
        }
        return result;
    }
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

    // Advances 1 ms at a time until `done` holds, for at most `limitMs`; gives the ms advanced, -1 when it
    // never held.
    template <class Predicate> std::int64_t advanceUntil(Predicate done, std::int64_t limitMs = 60000) {
        for (std::int64_t ms = 0; ms <= limitMs; ++ms) {
            if (done()) {
                return ms;
            }
            app->advance(1);
        }
        return -1;
    }
    // How often the library name had the event ("start" or "stop") from `from` entries of the log on.
    int countSince(std::size_t from, const std::string& event, const std::string& name) const {
        int count = 0;
        const auto& entries = app->runtime().sounds.entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            count += entries[i].event == event && entries[i].libraryName == name ? 1 : 0;
        }
        return count;
    }
    // Makes the record hold a series: `freeGames` granted, `freeGame` started, `paid` won so far.
    void holdSeries(int freeGames, int freeGame, int paid) {
        record().freeGames = freeGames;
        record().freeGame = freeGame;
        record().setPaid(paid);
        record().isTaken = false;
    }

    // A paid spin on `field` from its landing to the waiting win: the sounds its presentation starts, in
    // order, and how long it runs.
    struct Presentation {
        std::vector<std::string> sounds;
        std::int64_t durationMs = -1;
    };
    Presentation presentSpin(const SlotRules::Field& field) {
        scriptSpin(field);
        send(7);
        const std::string block = key("Scrolling");
        Presentation shown;
        if (advanceUntil([&] { return input().ctrlBlocking().count(block) == 0; }) < 0) {
            return shown;
        }
        const std::int64_t landed = app->loop().now();
        shown.durationMs = advanceUntil([&] { return status() == SlotGame::GS_WIN; });
        for (const auto& entry : app->runtime().sounds.entries()) {
            if (entry.timeMs >= landed && entry.event == "start" && entry.libraryName != "SoundWait") {
                shown.sounds.push_back(entry.libraryName);
            }
        }
        return shown;
    }

    std::unique_ptr<AppHarness> app;

private:
    std::string _title;
    int _gameId;
    std::string _path;
};

// Fields of one line win on line 1 (the middle row) and nothing else that pays.
inline SlotRules::Field twoWildsThenTheScatter() {
    return {1, 11, 2, 3, 11, 4, 5, 12, 6, 7, 8, 1, 2, 3, 4};
}
inline SlotRules::Field fiveWilds() {
    return {1, 11, 2, 3, 11, 4, 5, 11, 6, 7, 11, 8, 0, 11, 10};
}
// twoWildsThenTheScatter with a second scatter off every line's run: a line action, then a scatter action.
inline SlotRules::Field twoWildsAndTwoScatters() {
    return {1, 11, 2, 3, 11, 4, 5, 12, 6, 7, 8, 1, 12, 3, 4};
}
// `count` of `symbol` from the left of line 1 and nothing else that pays: the other rows hold low symbols
// that line up nowhere, and line 1 goes on with one that breaks the run. Not for two wilds, which the breaker
// would join into a longer run; twoWildsThenTheScatter serves there.
inline SlotRules::Field inARow(int symbol, int count) {
    const int pairs[5][2] = {{1, 2}, {3, 4}, {5, 0}, {1, 2}, {3, 4}};
    SlotRules::Field field;
    for (int reel = 0; reel < 5; ++reel) {
        const int top = pairs[reel][0] == symbol ? 7 : pairs[reel][0];
        const int bottom = pairs[reel][1] == symbol ? 8 : pairs[reel][1];
        int middle = symbol;
        if (reel >= count) {
            for (int candidate : {3, 5, 0, 1, 2, 4, 7, 8}) {
                if (candidate != top && candidate != bottom && candidate != symbol) {
                    middle = candidate;
                    break;
                }
            }
        }
        field.insert(field.end(), {top, middle, bottom});
    }
    return field;
}

// A field of `quietField` with the scatter in the middle row of each of the given reels.
inline SlotRules::Field withScatters(std::vector<int> reels) {
    SlotRules::Field field = quietField();
    for (int reel : reels) {
        field[static_cast<std::size_t>(reel * 3 + 1)] = 12;
    }
    return field;
}

// The text field of that name on a page, searched through the clips that lay it out; null when none.
inline vx::TextPtr fieldOn(const vx::DisplayPtr& page, const std::string& name) {
    std::vector<vx::DisplayPtr> open{page};
    while (!open.empty()) {
        vx::DisplayPtr next = open.back();
        open.pop_back();
        if (auto text = std::dynamic_pointer_cast<vx::TextField>(next); text && next->name == name) {
            return text;
        }
        open.insert(open.end(), next->children().begin(), next->children().end());
    }
    return nullptr;
}

} // namespace vx::test
