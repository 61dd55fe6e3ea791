// A headless terminal with the two staged-reveal screens registered under their lobby ids, and what their
// tests need: scripted spins, the covers of the reveal, the screen's children and the sound log.
#pragma once

#include "games/altered_reels/BevanesseGame.h"
#include "games/altered_reels/BevanesseProperties.h"
#include "games/altered_reels/VesmiraGame.h"
#include "games/altered_reels/VesmiraProperties.h"
#include "games/nine_line/NineLineHarness.h"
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
#include <ostream>
#include <string>
#include <vector>

namespace vx::test {

// One of the two games by its names.
struct RevealGame {
    std::string title;
    int id;
    std::string shortForm;
};

inline std::ostream& operator<<(std::ostream& out, const RevealGame& g) {
    return out << g.title;
}

inline const std::vector<RevealGame>& revealGames() {
    static const std::vector<RevealGame> games = {{"Bevanesse", 2, "BVN"}, {"Vesmira", 66, "VSM"}};
    return games;
}

class StagedRevealHarness {
public:
    // A free spin from its key press to its stopScrolling.
    static constexpr std::int64_t REVEAL_MS = 15 * 250 + 450 + 250;

    StagedRevealHarness(RevealGame which, std::int32_t credits, int percentage = 88)
        : names(std::move(which)) {
        AppHarness::Options options;
        options.terminalData = recordAt(credits, percentage);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
        options.screens.addGame<BevanesseGame>(2).addGame<VesmiraGame>(66);
        app = std::make_unique<AppHarness>(std::move(options));
        std::string lower = names.title;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        _path = std::string(AppHarness::PAGE_FRAME) + "/" + lower + "_game_mc/";
    }

    AppHarness* operator->() { return app.get(); }
    Terminal& terminal() { return app->shell().terminal(); }
    GameProperties& record() { return recordOf(names.id); }
    GameProperties& recordOf(int id) {
        Terminal& t = terminal();
        return id == 66 ? static_cast<GameProperties&>(*t.vesmiraProperties)
                        : static_cast<GameProperties&>(*t.bevanesseProperties);
    }
    InputInterface& input() { return app->shell().inputInterface(); }
    void send(int code) { input().ctrlInput(code); }
    void open() { app->shell().initGame(names.id); }
    SlotGame* game() const { return dynamic_cast<SlotGame*>(app->page().get()); }
    int status() const { return game() ? game()->gameStatus() : -99; }
    std::string key(const std::string& role) const { return names.title + role; }
    std::string sound(const std::string& role) const { return "Sound" + names.shortForm + role; }
    bool blocked(const std::string& role) { return input().ctrlBlocking().count(key(role)) > 0; }

    // The reveal of the screen on show.
    const StagedReveal& reveal() const {
        if (auto* b = dynamic_cast<const BevanesseGame*>(game())) {
            return b->reveal();
        }
        return dynamic_cast<const VesmiraGame&>(*game()).reveal();
    }
    // The covers lying on the reel layer, by cell; null where none.
    const std::array<vx::ClipPtr, StagedReveal::CELLS>& covers() const {
        return reveal().bonusSlotsMasksMc();
    }
    int coversOnLayer() const {
        int count = 0;
        for (const vx::ClipPtr& cover : covers()) {
            count += cover && cover->parent() ? 1 : 0;
        }
        return count;
    }

    // The next paid or free spin takes `field` as its first candidate.
    void scriptSpin(const SlotRules::Field& field) {
        scriptPool(app->runtime().random, spinOf(game()->slotRules(), field, record().freeGames));
    }
    // Makes the record hold a series: `freeGames` granted, `freeGame` started, `paid` won so far.
    void holdSeries(int freeGames, int freeGame, int paid) {
        record().freeGames = freeGames;
        record().freeGame = freeGame;
        record().setPaid(paid);
        record().isTaken = false;
    }

    std::string text(const std::string& child) const { return app->text(_path + child); }
    int frame(const std::string& child) const { return app->frame(_path + child); }
    bool visible(const std::string& child) const { return app->visible(_path + child); }
    std::string messageText() const { return text("message_mc/message_txt"); }

    // The symbols on show, cell reel × 3 + row, from the clips standing at each row.
    std::vector<int> visibleCells() const {
        std::vector<int> cells;
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = 0; row < SlotRules::ROWS; ++row) {
                vx::ClipPtr cell = game()->getSlotMc(reel, row);
                cells.push_back(cell ? cell->currentFrame() - 1 : -1);
            }
        }
        return cells;
    }

    std::size_t soundMark() const { return app->runtime().sounds.entries().size(); }
    std::vector<std::string> playing() const { return app->runtime().sounds.playing(); }
    bool isPlaying(const std::string& name) const {
        const std::vector<std::string> now = playing();
        return std::find(now.begin(), now.end(), name) != now.end();
    }
    // The sounds started after `mark`, each with its time from `origin`.
    std::vector<std::pair<std::int64_t, std::string>> startsAfter(std::size_t mark,
                                                                  std::int64_t origin) const {
        std::vector<std::pair<std::int64_t, std::string>> starts;
        const auto& entries = app->runtime().sounds.entries();
        for (std::size_t i = mark; i < entries.size(); ++i) {
            if (entries[i].event == "start") {
                starts.emplace_back(entries[i].timeMs - origin, entries[i].libraryName);
            }
        }
        return starts;
    }
    int countSince(std::size_t mark, const std::string& event, const std::string& name) const {
        int count = 0;
        const auto& entries = app->runtime().sounds.entries();
        for (std::size_t i = mark; i < entries.size(); ++i) {
            count += entries[i].event == event && entries[i].libraryName == name ? 1 : 0;
        }
        return count;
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

    RevealGame names;
    std::unique_ptr<AppHarness> app;

private:
    std::string _path;
};

// A field that pays nothing, with the scatter on the given cells (at most one per reel).
inline SlotRules::Field scattersAt(std::vector<int> cells) {
    SlotRules::Field field = quietField();
    for (int cell : cells) {
        field[static_cast<std::size_t>(cell)] = 12;
    }
    return field;
}

} // namespace vx::test
