// A headless terminal with the catalog's screens registered under their lobby ids, for the three-reel
// classics: opening a game from its tile, scripting its spins through the shared pool, reading its children,
// sounds and reels.
#pragma once

#include "games/GameCatalog.h"
#include "games/classic/ThreeReelNumbers.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorBtn.h"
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

struct ThreeReelGame {
    const char* title;
    int id;
    int lobbyPage; // the page of tiles that holds the game, from 1
    bool winLook;  // the background's top part changes its look while a win is shown
};

inline const std::vector<ThreeReelGame>& threeReelGames() {
    static const std::vector<ThreeReelGame> games{{"Crimbly", 6, 1, true},
                                                  {"Fembril", 7, 2, false},
                                                  {"Plinkett", 67, 3, true},
                                                  {"Cordwick", 68, 3, true}};
    return games;
}

inline void PrintTo(const ThreeReelGame& game, std::ostream* os) {
    *os << game.title;
}

class ThreeReelHarness {
public:
    static constexpr std::int64_t LANDING_MS = 31 * 40;

    ThreeReelHarness(const ThreeReelGame& game, std::int32_t credits, int percentage = 88) : _game(game) {
        AppHarness::Options options;
        options.terminalData = recordAt(credits, percentage);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
        GameCatalog::addTo(options.screens);
        app = std::make_unique<AppHarness>(std::move(options));
        std::string lower = game.title;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        _path = std::string(AppHarness::PAGE_FRAME) + "/" + lower + "_game_mc/";
    }

    AppHarness* operator->() { return app.get(); }
    Terminal& terminal() { return app->shell().terminal(); }
    GameProperties& record() { return GameProperties::of(terminal(), _game.id); }
    InputInterface& input() { return app->shell().inputInterface(); }
    void send(int code) { input().ctrlInput(code); }
    SlotGame* game() const { return dynamic_cast<SlotGame*>(app->page().get()); }
    int status() const { return game() ? game()->gameStatus() : -99; }
    std::string key(const std::string& role) const { return _game.title + role; }
    const SlotRules& rules() { return game()->slotRules(); }

    // Pages through the lobby to the game's tile and clicks it.
    ::testing::AssertionResult openFromTile() {
        for (int page = 1; page < _game.lobbyPage; ++page) {
            send(16);
        }
        auto lobby = std::dynamic_pointer_cast<GameSelectorMc>(app->page());
        if (!lobby) {
            return ::testing::AssertionFailure() << "the lobby is not shown";
        }
        const auto& tiles = lobby->gameBtns();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i]->gameId() == _game.id) {
                return app->click(std::string(AppHarness::PAGE_FRAME) +
                                  "/game_selector_mc/art_mc/buttons_frame_mc/game_btn_" + std::to_string(i));
            }
        }
        return ::testing::AssertionFailure() << "no tile for game " << _game.id;
    }

    // Starts a paid spin whose first candidate is `field`, with `pooled` numbers after its draws.
    void startSpin(const SlotRules::Field& field, const std::vector<double>& pooled = {}) {
        std::vector<double> numbers = threeReelSpinOf(rules(), field);
        numbers.insert(numbers.end(), pooled.begin(), pooled.end());
        scriptPool(app->runtime().random, numbers);
        send(7);
    }

    // A spin on `field` from its start to the waiting win (or to idle): the sounds started after the
    // landing, in order, and the ms from the landing to the end.
    struct Presentation {
        std::vector<std::string> sounds;
        std::int64_t durationMs = -1;
    };
    Presentation present(const SlotRules::Field& field) {
        startSpin(field);
        app->advance(LANDING_MS);
        const std::int64_t landed = app->loop().now();
        Presentation shown;
        for (std::int64_t ms = 0; ms <= 60000; ++ms) {
            if (status() == SlotGame::GS_WIN || status() == SlotGame::GS_IDLE) {
                shown.durationMs = ms;
                break;
            }
            app->advance(1);
        }
        for (const auto& entry : app->runtime().sounds.entries()) {
            if (entry.timeMs >= landed && entry.event == "start" && entry.libraryName != "SoundWait") {
                shown.sounds.push_back(entry.libraryName);
            }
        }
        return shown;
    }

    std::string text(const std::string& child) const { return app->text(_path + child); }
    int frame(const std::string& child) const { return app->frame(_path + child); }
    vx::DisplayPtr find(const std::string& child) const { return app->find(_path + child); }
    std::string messageText() const { return text("message_mc/message_txt"); }

    // The symbols standing in the window, cell reel × 3 + row.
    std::vector<int> visibleCells() const {
        std::vector<int> cells;
        for (int reel = 0; reel < 3; ++reel) {
            for (int row = 0; row < 3; ++row) {
                vx::ClipPtr cell = game()->getSlotMc(reel, row);
                cells.push_back(cell ? cell->currentFrame() - 1 : -1);
            }
        }
        return cells;
    }

    std::unique_ptr<AppHarness> app;

private:
    ThreeReelGame _game;
    std::string _path;
};

} // namespace vx::test
