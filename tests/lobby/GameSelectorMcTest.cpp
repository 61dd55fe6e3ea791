// The lobby on a headless terminal: tile pages and their selection, its control codes and on-screen controls,
// the credit meter, the currency title and the guide.
#include "lobby/GameSelectorMc.h"

#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "panel/ControlPanel.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"
#include "support/TextFit.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;

// A game screen that is only there: the lobby needs nothing more of one.
class StubGame : public vx::DisplayObject {
public:
    // The shell passed to a screen's constructor is not used. The name is what the tests look for
    // to tell that a game has opened.
    explicit StubGame(GameClient&) { name = "stub_game"; }
};

// Twenty-two ids, which fill two pages of nine tiles and leave four games on the third.
const std::vector<int> ALL_GAMES{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 17, 18, 20, 66, 67, 68, 69};

// The game list decides which ids have a screen to open. An id left out keeps its place in the
// lobby's order but shows as coming soon.
AppHarness::Options lobbyOptions(const std::string& record, const std::vector<int>& games = ALL_GAMES) {
    AppHarness::Options options;
    options.terminalData = record;
    options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
    for (int id : games) {
        options.screens.addGame<StubGame>(id);
    }
    return options;
}

// Ends with a slash so that a child's name can be appended directly; the lobby's own object is
// found by cutting that slash off.
const std::string LOBBY = std::string(AppHarness::PAGE_FRAME) + "/game_selector_mc/art_mc/";

class LobbyTest : public ::testing::Test {
protected:
    // May be called several times in one test; each call gives a new terminal with the lobby at
    // its first page and first game.
    void start(std::int32_t credits = 0, int helpStatus = Terminal::HS_REFILL_BALANCE,
               const std::vector<int>& games = ALL_GAMES) {
        // One runtime at a time: the old terminal goes before the next is built.
        app.reset();
        app =
            std::make_unique<AppHarness>(lobbyOptions(AppHarness::storedRecord(credits, helpStatus), games));
    }
    // Looks up the page on each call, so it follows page changes. The check is an EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    GameSelectorMc& lobby() {
        auto page = std::dynamic_pointer_cast<GameSelectorMc>(app->page());
        EXPECT_NE(page, nullptr) << "the lobby is not shown";
        return *page;
    }
    // In tile order, with 0 for a tile past the end of the lobby's order.
    std::vector<int> tileIds() {
        std::vector<int> ids;
        for (const auto& tile : lobby().gameBtns()) {
            ids.push_back(tile->gameId());
        }
        return ids;
    }
    // Tiles are numbered from 0 to 8 within the page on show, so the same path names another game
    // after a page turn.
    std::string tilePath(int i) { return LOBBY + "buttons_frame_mc/game_btn_" + std::to_string(i); }
    // Hands codes straight to the input interface, without a physical button. The app's press and
    // hold take the button's way instead.
    void send(std::initializer_list<int> codes) {
        for (int code : codes) {
            app->shell().inputInterface().ctrlInput(code);
        }
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(LobbyTest, AFreshLobbyShowsPageOneWithTheFirstGameSelected) {
    start();
    EXPECT_EQ(lobby().currentPage(), 1);
    EXPECT_EQ(lobby().currentSelect(), 0);
    EXPECT_EQ(lobby().currentGame(), 1);
    EXPECT_EQ(lobby().pagesNum(), 3);
    EXPECT_EQ(tileIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(app->frame(tilePath(0) + "/art_mc"), GameSelectorBtn::FRAME_SELECTED);
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(app->frame(tilePath(i) + "/art_mc"), GameSelectorBtn::FRAME_NORMAL) << "tile " << i;
    }
    // Tiles sit three by three, row by row, at the lobby's coordinates.
    auto tile = app->find(tilePath(4));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->x, 217);
    EXPECT_EQ(tile->y, 220);
    // Tile 4 is the fifth place and holds game 5, whose picture is frame 5.
    EXPECT_EQ(app->frame(tilePath(4) + "/art_mc/game_image_mc"), 5);
}

TEST_F(LobbyTest, EachPageHoldsItsNineGamesOfTheLobbyOrderAndThenComingSoonTiles) {
    start();
    // Code 16 turns to the next page. The order is not by id: game 15 and game 7 close the second
    // page.
    send({16});
    EXPECT_EQ(tileIds(), (std::vector<int>{11, 12, 13, 14, 17, 18, 20, 15, 7}));
    send({16});
    EXPECT_EQ(tileIds(), (std::vector<int>{66, 67, 68, 69, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 9; ++i) {
        // The third page has games on tiles 0 to 3, so the cover starts at tile 4.
        bool comingSoon = i >= 4;
        EXPECT_EQ(lobby().gameBtns()[i]->comingSoon, comingSoon) << "tile " << i;
        EXPECT_EQ(app->visible(tilePath(i) + "/art_mc/coming_soon_mc"), comingSoon) << "tile " << i;
    }
}

struct Walk {
    std::vector<int> codes;
    int page;
    int game;
};

// Codes 6 and 2 step one game forward and back, 16 and 12 turn one page forward and back. A
// forward page turn selects the first game of the new page, a backward one its last.
TEST_F(LobbyTest, SelectionMovesAndWrapsOverTheRealTiles) {
    // Steps skip the empty tiles of page 3: from 69 a further 6 goes to game 1, and a 2 from game
    // 1 goes to 69. In the last row 16, 6, 12 goes to 11, then 12, then 10, the last game of page
    // 1.
    const std::vector<Walk> walks = {
        {{}, 1, 1},
        {{6, 6, 6, 6, 6, 6, 6, 6}, 1, 10},
        {{6, 6, 6, 6, 6, 6, 6, 6, 6}, 2, 11},
        {{6, 6, 6, 6, 6, 6, 6, 6, 6, 2}, 1, 10},
        {{16, 16, 6, 6, 6}, 3, 69},
        {{16, 16, 6, 6, 6, 6}, 1, 1},
        {{2}, 3, 69},
        {{2, 2}, 3, 68},
        {{12}, 3, 69},
        {{12, 12}, 2, 7},
        {{16}, 2, 11},
        {{16, 16, 16}, 1, 1},
        {{6, 6, 16}, 2, 11},
        {{16, 6, 12}, 1, 10},
    };
    for (const Walk& walk : walks) {
        // A fresh lobby for each walk, so that no row depends on where the one before it ended.
        start();
        std::string row;
        for (int code : walk.codes) {
            row += std::to_string(code) + " ";
            app->shell().inputInterface().ctrlInput(code);
        }
        SCOPED_TRACE("codes: " + row);
        EXPECT_EQ(lobby().currentPage(), walk.page);
        EXPECT_EQ(lobby().currentGame(), walk.game);
        // Counting the tiles catches an old selection left lit, which a look at the current tile
        // alone would miss.
        int selected = 0;
        for (int i = 0; i < 9; ++i) {
            selected += lobby().gameBtns()[i]->isSelected() ? 1 : 0;
        }
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(lobby().gameBtns()[lobby().currentSelect()]->isSelected());
        EXPECT_FALSE(lobby().gameBtns()[lobby().currentSelect()]->comingSoon);
    }
}

TEST_F(LobbyTest, OnlyTheLobbysCodesAreEnabledAndLit) {
    start();
    InputInterface& input = app->shell().inputInterface();
    EXPECT_EQ(input.ctrlBtnsEnabled(), std::vector<int>(GameSelectorMc::CTRL_BTNS_ENABLED.begin(),
                                                        GameSelectorMc::CTRL_BTNS_ENABLED.end()));
    // Buttons 3, 4, 5 and 9 stay dark; button 1 lights for its long press alone.
    EXPECT_EQ(app->lamps(), (std::vector<int>{2, 2, 2, 1, 1, 1, 2, 2, 2, 1}));
}

// A short press sends the button's number, and a hold of 2001 ms sends that number plus 10: button
// 6 gives 6 or 16, and button 1 gives 1 or 11.
TEST_F(LobbyTest, PhysicalPressesReachTheLobbyOnlyThroughTheirEnabledCodes) {
    start();
    ASSERT_TRUE(app->press(6));
    EXPECT_EQ(lobby().currentGame(), 2);
    ASSERT_TRUE(app->hold(6, 2001));
    EXPECT_EQ(lobby().currentGame(), 11) << "a long press of button 6 is the next page";
    ASSERT_TRUE(app->hold(2, 2001));
    EXPECT_EQ(lobby().currentGame(), 10) << "a long press of button 2 is the previous page";
    // Code 10 (button 0 held), code 1 and codes 17 and 18 do nothing.
    ASSERT_TRUE(app->hold(0, 2001));
    ASSERT_TRUE(app->press(1));
    ASSERT_TRUE(app->hold(7, 2001));
    ASSERT_TRUE(app->hold(8, 2001));
    EXPECT_EQ(lobby().currentGame(), 10);
    // Sends code 11, which opens the login page, though a short press of the same button had no
    // effect above.
    ASSERT_TRUE(app->hold(1, 2001));
    auto panel = std::dynamic_pointer_cast<ControlPanel>(app->page());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->page(), ControlPanel::LOGIN_PAGE);
}

TEST_F(LobbyTest, CodeZeroStartsTheSelectedGame) {
    start();
    // Two steps from game 1 select game 3, the id expected in the terminal below.
    send({6, 6});
    send({0});
    EXPECT_EQ(app->page()->name, "stub_game");
    EXPECT_EQ(app->shell().terminal().gameId, 3);
    EXPECT_EQ(app->shell().currentPage(), GameClient::PAGES_GAME);
}

TEST_F(LobbyTest, AClickOnATileStartsItsGameWhateverIsSelected) {
    start();
    send({16});
    ASSERT_EQ(lobby().currentGame(), 11);
    // Tile 5 of the second page is game 18, while the selection is still on game 11 at tile 0.
    ASSERT_TRUE(app->click(tilePath(5)));
    EXPECT_EQ(app->page()->name, "stub_game");
    EXPECT_EQ(app->shell().terminal().gameId, 18);
}

TEST_F(LobbyTest, AGameNotYetBuiltShowsAsComingSoonAndOpensNothing) {
    // Only games 1 and 3 have screens; game 2 still holds tile 1 between them.
    start(0, Terminal::HS_REFILL_BALANCE, {1, 3});
    EXPECT_FALSE(lobby().gameBtns()[0]->comingSoon);
    EXPECT_TRUE(lobby().gameBtns()[1]->comingSoon);
    EXPECT_TRUE(app->visible(tilePath(1) + "/art_mc/coming_soon_mc"));
    EXPECT_FALSE(app->visible(tilePath(0) + "/art_mc/coming_soon_mc"));
    ASSERT_TRUE(app->click(tilePath(1)));
    // Code 6 can select a game that is not built, unlike a tile past the order, but code 0 then
    // opens nothing.
    send({6, 0});
    EXPECT_EQ(lobby().currentGame(), 2) << "the place keeps its order; the lobby stays";
    // Game 3 is still at tile 2 and opens, so the gap moved no other game and the earlier attempts
    // left the lobby usable.
    ASSERT_TRUE(app->click(tilePath(2)));
    EXPECT_EQ(app->shell().terminal().gameId, 3);
}

TEST_F(LobbyTest, PastTheOrderATileIgnoresClicks) {
    start();
    send({16, 16});
    // Tile 6 of the third page has id 0; the click lands on the tile but must change neither the
    // page nor the selection of screens.
    ASSERT_TRUE(app->click(tilePath(6)));
    EXPECT_EQ(lobby().currentPage(), 3);
    EXPECT_EQ(app->shell().currentPage(), GameClient::PAGES_LOBBY);
}

struct Opener {
    int code;
    // Empty when the page has no on-screen control and can be opened by its code alone.
    std::string control;
    int page;
};

TEST_F(LobbyTest, CodesAndOnScreenControlsOpenTheOperatorPagesAndTurnTheTilePages) {
    const std::vector<Opener> openers = {
        {7, "button_collect_mc", ControlPanel::COLLECT_CREDITS_PAGE},
        {8, "button_add_mc", ControlPanel::ADD_CREDITS_PAGE},
        {11, "", ControlPanel::LOGIN_PAGE},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE("code " + std::to_string(opener.code));
        // Each page is tried by code and by click, on a new lobby each time because the first
        // attempt replaces the lobby with the control panel.
        for (bool byClick : {false, true}) {
            if (byClick && opener.control.empty()) {
                continue;
            }
            start();
            if (byClick) {
                ASSERT_TRUE(app->click(LOBBY + opener.control));
            } else {
                send({opener.code});
            }
            auto panel = std::dynamic_pointer_cast<ControlPanel>(app->page());
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->page(), opener.page);
        }
    }
    start();
    ASSERT_TRUE(app->click(LOBBY + "button_right_mc"));
    EXPECT_EQ(lobby().currentGame(), 11);
    ASSERT_TRUE(app->click(LOBBY + "button_left_mc"));
    // The first click left goes back to game 10 on page 1; this one wraps to page 3 and selects
    // its last game, 69.
    ASSERT_TRUE(app->click(LOBBY + "button_left_mc"));
    EXPECT_EQ(lobby().currentGame(), 69);
}

TEST_F(LobbyTest, OnScreenControlsAreHeldByTheInputBlocks) {
    start();
    // The click still finds the control, but one block held under any name is enough to keep the
    // operator page closed.
    app->shell().inputInterface().setCtrlBlocking("test", true);
    ASSERT_TRUE(app->click(LOBBY + "button_add_mc"));
    EXPECT_NE(std::dynamic_pointer_cast<GameSelectorMc>(app->page()), nullptr);
}

// A unit is a tenth of a chip, so the second decimal is always 0: 345 units are 34.50. The last
// row is the largest 32-bit credit and must come out digit for digit.
TEST(GameSelectorMc, CreditMeterShowsChipsWithTwoDecimals) {
    const std::vector<std::pair<std::int64_t, std::string>> rows = {
        {0, "0.00"},    {7, "0.70"},    {9, "0.90"},
        {10, "1.00"},   {15, "1.50"},   {95, "9.50"},
        {100, "10.00"}, {345, "34.50"}, {2147483647, "214748364.70"},
    };
    for (const auto& [units, shown] : rows) {
        EXPECT_EQ(GameSelectorMc::creditsText(units), shown) << units << " units";
    }
}

TEST_F(LobbyTest, TheMeterAndTheCurrencyShowTheTerminalAndFollowTheCreditsHook) {
    start(345);
    EXPECT_EQ(app->text(LOBBY + "balance_txt"), "34.50");
    EXPECT_EQ(app->text(LOBBY + "currency_txt"), "CHP");
    app->shell().terminal().setCredits(9);
    // The shell's hook brings the new credit to the meter of the lobby already on show.
    app->shell().showCredits();
    EXPECT_EQ(app->text(LOBBY + "balance_txt"), "0.90");
}

TEST_F(LobbyTest, TheMeterHoldsEveryCreditTheSlotMachineCanCarry) {
    vx::FontCache fonts;
    // The largest pack moved onto the credit in one go, and the 32-bit limit of the credit.
    for (std::int32_t credits : {0, 600000, 2147483647}) {
        start(credits);
        auto meter = std::dynamic_pointer_cast<vx::TextField>(app->find(LOBBY + "balance_txt"));
        ASSERT_NE(meter, nullptr);
        EXPECT_TRUE(vx::test::fitsIn(fonts, *meter, meter->text())) << "\"" << meter->text() << "\"";
    }
}

struct GuideRow {
    int helpStatus;
    std::int32_t credits;
    int helpFrame; // 0: hidden
    // Whether bor1_mc, the frame around the add button, is shown.
    bool highlight;
};

// Credits matter in one state alone: with HS_PLAY_GAME the guide shows frame 2 and the highlight
// at 0 credits, but frame 3 without it at 50. In the other states both credit values give the same
// picture.
TEST_F(LobbyTest, TheGuideFollowsTheGuideStateAndTheCredits) {
    const std::vector<GuideRow> rows = {
        {Terminal::HS_REFILL_BALANCE, 0, 1, false}, {Terminal::HS_REFILL_BALANCE, 50, 1, false},
        {Terminal::HS_ADD_CHIPS, 0, 2, true},       {Terminal::HS_ADD_CHIPS, 50, 2, true},
        {Terminal::HS_PLAY_GAME, 0, 2, true},       {Terminal::HS_PLAY_GAME, 50, 3, false},
        {Terminal::HS_DISABLED, 0, 0, false},       {Terminal::HS_DISABLED, 50, 0, false},
    };
    for (const GuideRow& row : rows) {
        SCOPED_TRACE("guide state " + std::to_string(row.helpStatus) + ", credits " +
                     std::to_string(row.credits));
        start(row.credits, row.helpStatus);
        EXPECT_EQ(app->visible(LOBBY + "help_mc"), row.helpFrame != 0);
        // The frame of a hidden guide has no meaning here and is left unchecked.
        if (row.helpFrame != 0) {
            EXPECT_EQ(app->frame(LOBBY + "help_mc"), row.helpFrame);
        }
        EXPECT_EQ(app->visible(LOBBY + "bor1_mc"), row.highlight);
    }
}

// A lobby opened with credits in this state would show frame 3, yet the one on show keeps frame 2
// when the credit rises to 100. A new guide state, by contrast, reaches it without a call of
// showCredits.
TEST_F(LobbyTest, TheGuideChangesWithTheGuideStateButNotWithTheCreditsAlone) {
    start(0, Terminal::HS_PLAY_GAME);
    ASSERT_EQ(app->frame(LOBBY + "help_mc"), 2);
    app->shell().terminal().setCredits(100);
    app->shell().showCredits();
    EXPECT_EQ(app->frame(LOBBY + "help_mc"), 2);
    app->shell().terminal().setHelpStatus(Terminal::HS_DISABLED);
    EXPECT_FALSE(app->visible(LOBBY + "help_mc"));
}

// The picture is written beside the other test output, for a person to look at.
TEST_F(LobbyTest, TheLobbyDrawsOffscreenWithItsTilesMeterAndGuide) {
    start(345, Terminal::HS_ADD_CHIPS, {1, 3, 4, 5, 6, 8, 9, 10});
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    // Saving also draws the stage, and the pixel checks below read that drawing.
    canvas.savePng(app->stage(), std::filesystem::path(::testing::TempDir()) / "GameSelectorMc.png");
    // Takes a point in the object's own coordinates and rounds its place on the stage to a whole
    // pixel, so the checks do not depend on where the object sits.
    auto at = [&](const std::string& path, double x, double y) {
        vx::DisplayPtr object = app->find(path);
        EXPECT_NE(object, nullptr) << path;
        vx::Point p = object ? object->localToGlobal({x, y}) : vx::Point{};
        return canvas.pixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    EXPECT_EQ(at(LOBBY.substr(0, LOBBY.size() - 1), 320, 117), 0xFF140F26u)
        << "the lobby's ground between the guide and the tiles";
    // Tiles 0 and 2 are read at the same inner point, so the difference in colour comes from the
    // selection alone; tile 1 is passed over because game 2 is not built here.
    EXPECT_EQ(at(tilePath(0), 100, 2), 0xFFFFC107u) << "the selected tile's frame";
    EXPECT_EQ(at(tilePath(2), 100, 2), 0xFF241C3Du) << "an unselected tile's frame";
    EXPECT_EQ(at(LOBBY + "bor1_mc", 1, 30), 0xFFFFEB3Bu) << "the highlight of the add button";
}

TEST_F(LobbyTest, AComingSoonCoverHidesTheGamesPictureWhole) {
    // Game 2 is not built: its tile on page 1 must look like a tile past the order, which has no picture.
    start(0, Terminal::HS_REFILL_BALANCE, {1});
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    // Samples the cover every 3 units, 57 across and 26 down, so 1482 pixels. The points are
    // relative to the cover, which makes two tiles at different places comparable.
    auto coverPixels = [&](int tile) {
        vx::DisplayPtr cover = app->find(tilePath(tile) + "/art_mc/coming_soon_mc");
        EXPECT_NE(cover, nullptr);
        std::vector<vx::Color> pixels;
        for (double y = 4; y < 80; y += 3) {
            for (double x = 10; x < 180; x += 3) {
                vx::Point p = cover->localToGlobal({x, y});
                pixels.push_back(
                    canvas.pixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))));
            }
        }
        return pixels;
    };
    canvas.draw(app->stage());
    // Must be read before the page turns, because the same tile objects' places then show other
    // games.
    std::vector<vx::Color> notBuilt = coverPixels(1);
    // From page 1 this wraps back to page 3 and selects its last game at tile 3. Tile 5 is then
    // unselected, as tile 1 was, so the selection cannot cause a difference.
    send({12});
    ASSERT_EQ(lobby().currentPage(), 3);
    canvas.draw(app->stage());
    // Compared inside EXPECT_TRUE, so a failure does not print two long lists of pixels.
    EXPECT_TRUE(notBuilt == coverPixels(5));
}

} // namespace
