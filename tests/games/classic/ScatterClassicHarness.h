// A headless terminal on one of the two five-reel scatter classics, for their screen tests: opening it from
// its tile, scripting its spins, running its reels and reading its presentation, pages and cells.
#pragma once

#include "games/GameCatalog.h"
#include "games/classic/ScatterClassicScript.h"
#include "games/nine_line/NineLineHarness.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

struct ScatterClassic {
    std::string title;
    int id;
};

inline const std::vector<ScatterClassic>& scatterClassics() {
    static const std::vector<ScatterClassic> games = {{"Brayloft", 10}, {"Orbisca", 11}};
    return games;
}

// The nine-line harness on one of these games, with the scripting of top-slot columns, the opening from the
// lobby tile, and readers of the presentation, the pages and the cells' animations.
class ScatterClassicHarness : public NineLineHarness {
public:
    static constexpr int BRAYLOFT = 10;
    static constexpr int ORBISCA = 11;

    // A terminal with `credits` units at `percentage`, in the lobby; `gameId` names the game the helpers
    // read.
    ScatterClassicHarness(int gameId, std::int32_t credits, int percentage = 88)
        : NineLineHarness(gameId == BRAYLOFT ? "Brayloft" : "Orbisca", gameId, credits, percentage),
          _gameId(gameId) {}

    const SlotRules& rules() const { return GameCatalog::find(_gameId)->rules; }
    // Opens the game as a player does: the next-tile button until its tile is selected, then start.
    ::testing::AssertionResult openFromLobby() {
        auto* lobby = dynamic_cast<GameSelectorMc*>(app->page().get());
        if (lobby == nullptr) {
            return ::testing::AssertionFailure() << "not in the lobby";
        }
        for (int presses = 0; lobby->currentGame() != _gameId; ++presses) {
            if (presses > 22 || !app->press(6)) {
                return ::testing::AssertionFailure() << "no tile for " << _gameId;
            }
        }
        if (!app->press(0) || status() != SlotGame::GS_IDLE) {
            return ::testing::AssertionFailure() << "game " << _gameId << " did not open";
        }
        return ::testing::AssertionSuccess();
    }
    // The next paid spin takes `field` as its first candidate, every column with top slot `topSlot`.
    void scriptSpin(const SlotRules::Field& field, int topSlot = 0) {
        scriptPool(app->runtime().random, scatter_classic::spinNumbers(rules(), field, topSlot));
    }

    // Runs the clock in reel steps until `done` holds; false after a virtual hour.
    template <class Predicate> bool runUntil(Predicate done) {
        for (int step = 0; step < 90000; ++step) {
            if (done()) {
                return true;
            }
            app->advance(40);
        }
        return false;
    }
    bool scrolling() { return input().ctrlBlocking().count(key("Scrolling")) > 0; }

    // A paid spin on `field`, run until the screen waits for a code.
    bool spin(const SlotRules::Field& field, int topSlot = 0) {
        scriptSpin(field, topSlot);
        if (!app->press(7)) {
            return false;
        }
        return runUntil([&] { return status() != SlotGame::GS_BUSY; });
    }

    // A paid spin on `field` from its landing to the waiting win: the sounds its presentation starts, in
    // order, the win action texts it shows, and how long it runs.
    struct Presentation {
        std::vector<std::string> sounds;
        std::vector<std::string> actions;
        std::int64_t durationMs = -1;
    };
    Presentation presentSpin(const SlotRules::Field& field) {
        scriptSpin(field);
        send(7);
        Presentation shown;
        const std::size_t mark = soundMark();
        if (advanceUntil([&] { return !scrolling(); }) < 0) {
            return shown;
        }
        std::string last;
        shown.durationMs = advanceUntil([&] {
            const std::string now = text("win_action_type_txt") + " " + text("win_action_paid_txt");
            if (now != last && now != " ") {
                shown.actions.push_back(now);
            }
            last = now;
            return status() == SlotGame::GS_WIN;
        });
        for (const std::string& name : startedSince(mark)) {
            if (name != "SoundWait" && name != "SoundReeling" && name != "SoundStopSpin") {
                shown.sounds.push_back(name);
            }
        }
        return shown;
    }

    // The pay-table pages on show, bottom first.
    std::vector<vx::DisplayPtr> pages() const {
        const vx::DisplayPtr layer = find("pay_table_layer_mc");
        return layer ? layer->children() : std::vector<vx::DisplayPtr>{};
    }
    // The text of a field anywhere inside `root`, "(none)" when it has none of that name.
    static std::string fieldText(const vx::DisplayPtr& root, const std::string& name) {
        std::vector<vx::DisplayPtr> open{root};
        while (!open.empty()) {
            vx::DisplayPtr next = open.back();
            open.pop_back();
            if (next->name == name) {
                if (auto field = std::dynamic_pointer_cast<vx::TextField>(next)) {
                    return field->text();
                }
            }
            open.insert(open.end(), next->children().begin(), next->children().end());
        }
        return "(none)";
    }
    // The frame of the win animation of the cell's clip; 0 when the cell has none.
    int cellAnimationFrame(int cell) const {
        vx::ClipPtr clip = game()->getSlotMc(cell / 3, cell % 3);
        auto animation = clip && clip->numChildren() > 0
                             ? std::dynamic_pointer_cast<vx::MovieClip>(clip->childAt(0))
                             : nullptr;
        return animation ? animation->currentFrame() : 0;
    }

private:
    int _gameId;
};

} // namespace vx::test
