// What every game of the catalog owes, one table over its rows, so that a game is covered the moment its row
// lands: it opens from its lobby tile on every asset its values name, its texts fit their fields at their
// largest values, its real screen pays nothing beyond the win budget over a run of spins, and its outcome
// draw returns to the player within a band under the budget.
#include "games/GameCatalog.h"

#include "PayoutCheck.h"
#include "games/RulesPlay.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotGame.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/AssetRegistry.h"
#include "shell/Common.h"
#include "support/AppHarness.h"
#include "support/TextFit.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;
using vx::test::RulesPlay;

class EveryGame : public ::testing::TestWithParam<std::size_t> {
protected:
    const GameEntry& row() const { return GameCatalog::all()[GetParam()]; }

    // The terminal of the app with `credits` units, in the lobby.
    static std::unique_ptr<AppHarness> terminal(std::int32_t credits) {
        AppHarness::Options options;
        options.terminalData = vx::test::recordAt(credits, 88);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
        GameCatalog::addTo(options.screens);
        return std::make_unique<AppHarness>(std::move(options));
    }

    // Walks the lobby's tiles to the row's game and opens it with code 0.
    static ::testing::AssertionResult openFromLobby(AppHarness& app, int id) {
        auto* lobby = dynamic_cast<GameSelectorMc*>(app.page().get());
        if (lobby == nullptr) {
            return ::testing::AssertionFailure() << "not in the lobby";
        }
        for (int presses = 0; lobby->currentGame() != id; ++presses) {
            if (presses > 40 || !app.press(6)) {
                return ::testing::AssertionFailure() << "no tile for " << id;
            }
        }
        if (!app.press(0)) {
            return ::testing::AssertionFailure() << "the tile of " << id << " takes no code 0";
        }
        return ::testing::AssertionSuccess();
    }
};

// The texts at their largest values: the top of the 32-bit credit meter, the top bet on every line, and the
// largest win the terminal's standard win limit lets through.
TEST_P(EveryGame, OpensFromItsTileOnEveryAssetItNamesWithEveryTextInItsFieldAndGoesBack) {
    auto app = terminal(10000);
    ASSERT_TRUE(openFromLobby(*app, row().id));
    auto* game = dynamic_cast<SlotGame*>(app->page().get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->config().title, row().title);
    EXPECT_EQ(game->gameStatus(), SlotGame::GS_IDLE);
    EXPECT_EQ(app->shell().terminal().gameId, row().id);
    // The screen opened, so its check found every name; the list itself must hold the screen's own.
    const SlotGame::Assets assets = game->impliedAssets();
    EXPECT_NE(std::find(assets.clips.begin(), assets.clips.end(), row().title + "Game"), assets.clips.end());
    for (const std::string& page : game->config().infoPagesClass) {
        EXPECT_NE(std::find(assets.clips.begin(), assets.clips.end(), page), assets.clips.end()) << page;
    }

    const int topBet = game->config().bets.back();
    const int lines = game->slotRules().allLines();
    const std::int64_t topWin = Terminal::MIN_WIN_LIMIT / app->shell().terminal().denomination;
    struct Field {
        std::string clip; // the drawn clip that holds the field: the screen, or a library name
        std::string name;
        std::vector<std::string> texts;
    };
    const std::vector<Field> fields = {
        {"", "win_txt", {"WIN " + std::to_string(topWin), "WINNER PAID " + std::to_string(topWin)}},
        {"", "credits_txt", {"214748364"}},
        {"", "bet_line_txt", {std::to_string(topBet)}},
        {"", "total_bet_txt", {std::to_string(topBet * lines)}},
        {"", "win_action_paid_txt", {std::to_string(topWin)}},
        {row().title + "Gamble", "gamble_amount_txt", {std::to_string(topWin)}},
        {row().title + "Gamble", "gamble_win_txt", {std::to_string(2 * topWin)}},
    };
    vx::FontCache fonts;
    for (const Field& f : fields) {
        vx::DisplayPtr root = f.clip.empty() ? app->page() : AssetRegistry::createClip(f.clip);
        auto field = std::dynamic_pointer_cast<vx::TextField>(root->find(f.name));
        if (!field) {
            continue; // a screen without this display
        }
        for (const std::string& text : f.texts) {
            EXPECT_TRUE(vx::test::fitsIn(fonts, *field, text)) << f.name << ": \"" << text << "\"";
        }
    }

    ASSERT_TRUE(app->press(0));
    EXPECT_NE(dynamic_cast<GameSelectorMc*>(app->page().get()), nullptr);
    EXPECT_EQ(app->shell().terminal().gameId, 0);
}

TEST_P(EveryGame, ItsScreenPaysNothingBeyondTheBudgetOverARunOfSpins) {
    PayoutCheck::Options options;
    options.spins = 100;
    options.seed = 5;
    const PayoutCheck::Report report = PayoutCheck::run(row().id, options);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.spins, options.spins);
    EXPECT_EQ(report.largestOverdraw, 0);
    EXPECT_EQ(report.staked - report.paid, report.creditsBefore + report.toppedUp - report.creditsAfter);
    EXPECT_GT(report.hits, 0);
}

// Paid spins at a bet of 1 on every line, each series played out, straight on the rules: the budget caps
// what the player gets back, and a game whose draw or valuation pays too little falls below the band.
TEST_P(EveryGame, ItsDrawReturnsToThePlayerWithinABandUnderTheBudget) {
    constexpr int SPINS = 20000;
    constexpr int PERCENTAGE = 88;
    // Well below every game's return; the lowest, Droskel's, plays its series here without the frames that
    // its screen carries from one free spin to the next.
    constexpr double LOWEST_RETURN = 0.5;
    vx::SystemRandom random(300 + GetParam());
    vx::Runtime runtime;
    runtime.random = &random;
    vx::Runtime::install(&runtime);
    Common::resetRandomPool();

    const SlotRules& rules = row().rules;
    std::unique_ptr<GameRecord> record = row().record({});
    const int bets[] = {1};
    RulesPlay play;
    play.play(rules, dynamic_cast<GameProperties&>(*record), PERCENTAGE, SPINS, bets);
    vx::Runtime::install(nullptr);
    Common::resetRandomPool();

    EXPECT_EQ(play.overBudget, 0) << play.firstOver;
    const double rtp = play.returnToPlayer();
    EXPECT_LE(rtp, rules.budgetShare(100, PERCENTAGE) / 100 + RulesPlay::START_MAX_WIN / play.staked);
    EXPECT_GE(rtp, LOWEST_RETURN);
    std::printf("%-10s return to player %.2f%% over %d paid spins\n", row().title.c_str(), rtp * 100, SPINS);
}

INSTANTIATE_TEST_SUITE_P(Catalog, EveryGame, ::testing::Range<std::size_t>(0, GameCatalog::all().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& tested) {
                             return GameCatalog::all()[tested.param].title;
                         });

} // namespace
