// A headless terminal with Kesterly registered under its id, and what its tests read: the reels' clips in
// their order on screen, the wild parts they show, scripted outcomes and the sounds of each reel step.
#pragma once

#include "games/GameCatalog.h"
#include "games/altered_reels/KesterlyGame.h"
#include "games/altered_reels/KesterlyNumbers.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kesterly {

using vx::test::AppHarness;

constexpr int GAME_ID = 8;

// A field without any win: reels 0 and 1 share no symbol, and there is no wild and no scatter.
inline SlotRules::Field quietField() {
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6};
}

// quietField with a scatter in the middle row of each given reel.
inline SlotRules::Field withScatters(const std::vector<int>& reels) {
    SlotRules::Field field = quietField();
    for (const int reel : reels) {
        field[static_cast<std::size_t>(reel * 3 + 1)] = SCATTER;
    }
    return field;
}

class KesterlyHarness {
public:
    static constexpr const char* GAME = "game_client_mc/screen_mc/page_frame_mc/kesterly_game_mc/";

    explicit KesterlyHarness(std::int32_t credits = 100000, int percentage = 88) {
        AppHarness::Options options;
        options.terminalData = vx::test::recordAt(credits, percentage);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>().addGame(
            GAME_ID, GameCatalog::find(GAME_ID)->screen);
        app = std::make_unique<AppHarness>(std::move(options));
    }

    AppHarness* operator->() { return app.get(); }

    Terminal& terminal() { return app->shell().terminal(); }
    GameProperties& record() { return GameProperties::of(terminal(), GAME_ID); }
    InputInterface& input() { return app->shell().inputInterface(); }
    void send(int code) { input().ctrlInput(code); }
    void open() { app->shell().initGame(GAME_ID); }
    KesterlyGame* game() const { return dynamic_cast<KesterlyGame*>(app->page().get()); }
    int status() const { return game() ? game()->gameStatus() : -99; }
    bool scrolling() { return input().ctrlBlocking().count("KesterlyScrolling") > 0; }

    std::string text(const std::string& child) const { return app->text(GAME + child); }
    int frame(const std::string& child) const { return app->frame(GAME + child); }
    bool visible(const std::string& child) const { return app->visible(GAME + child); }
    vx::DisplayPtr find(const std::string& child) const { return app->find(GAME + child); }

    // The next spins take these fields as their first candidates, in order.
    void scriptSpins(const std::vector<SlotRules::Field>& fields, int freeGamesTotal = 0) {
        std::vector<double> pool;
        for (const SlotRules::Field& field : fields) {
            pool.push_back(0.999); // no forced loss
            const std::vector<double> cells = numbersForField(field, freeGamesTotal);
            pool.insert(pool.end(), cells.begin(), cells.end());
        }
        vx::test::scriptPool(app->runtime().random, pool);
    }
    void scriptSpin(const SlotRules::Field& field) { scriptSpins({field}, record().freeGames); }

    // Advances 40 ms at a time until `done` holds; false after a virtual hour.
    template <class Predicate> bool runUntil(Predicate done) {
        for (int step = 0; step < 90000; ++step) {
            if (done()) {
                return true;
            }
            app->advance(40);
        }
        return false;
    }

    // A reel's four clips from the top of the screen down, each with its symbol and wild part. The clips
    // keep their order in the reel's cycle, so the topmost one leads.
    struct Cell {
        int symbol;
        int position;
        double y;
        const vx::ClipPtr* clip;
    };
    std::array<Cell, 4> reel(int r) const {
        const KesterlyGame* g = game();
        const std::vector<vx::ClipPtr>& clips = g->symbolClips();
        const auto first = static_cast<std::size_t>(r * 4);
        std::size_t top = 0;
        for (std::size_t k = 1; k < 4; ++k) {
            top = clips[first + k]->y < clips[first + top]->y ? k : top;
        }
        std::array<Cell, 4> cells{};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t at = first + (top + i) % 4;
            cells[i] = {clips[at]->currentFrame() - 1, g->position(at), clips[at]->y, &clips[at]};
        }
        return cells;
    }
    // The label the wild figure of a clip stands on or plays from; empty for a clip without it.
    static std::string wildLabel(const vx::ClipPtr& clip) {
        if (clip->currentFrame() != WILD + 1 || clip->numChildren() == 0) {
            return "";
        }
        auto figure = std::dynamic_pointer_cast<vx::MovieClip>(clip->childAt(0));
        return figure ? figure->currentLabel() : "";
    }

    // Library names of the sounds started from entry `from` of the log on.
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

    std::unique_ptr<AppHarness> app;
};

} // namespace kesterly
