// The lobby: the game tiles nine to a page with a selection that wraps, the credit meter, the currency title,
// the guide of the first steps and the ways to the operator pages.
#pragma once

#include "lobby/GameSelectorBtn.h"
#include "platform/DisplayObject.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameClient;

class GameSelectorMc : public vx::DisplayObject {
public:
    // The order of the tiles, which is not the shell's order of game ids.
    static constexpr std::array<int, 22> gamesRating{1,  2,  3,  4,  5,  6,  8, 9,  10, 11, 12,
                                                     13, 14, 17, 18, 20, 15, 7, 66, 67, 68, 69};
    static constexpr int gamesPerPage = 9;
    static constexpr std::array<double, 9> coordsX{7, 217, 427, 7, 217, 427, 7, 217, 427};
    static constexpr std::array<double, 9> coordsY{120, 120, 120, 220, 220, 220, 320, 320, 320};
    // Codes 0, 2, 6, 7, 8, 11, 12 and 16; buttons 3, 4, 5 and 9 stay dark.
    static constexpr std::array<int, 20> CTRL_BTNS_ENABLED{1, 0, 1, 0, 0, 0, 1, 1, 1, 0,
                                                           0, 1, 1, 0, 0, 0, 1, 0, 0, 0};

    // Builds page 1 with its first tile selected, installs `showCredits` and `showCurrency` on the shell and
    // calls them, wires the on-screen controls, installs the control listener and sets the enable mask.
    explicit GameSelectorMc(GameClient& holder);
    ~GameSelectorMc() override;

    // Sets the guide picture and its highlight from the terminal's guide state and credits.
    void updateHelp();

    // The credit meter's text for a number of units: chips with two decimals, the second always 0.
    static std::string creditsText(std::int64_t units);

    int currentPage() const { return _currentPage; }
    int currentSelect() const { return _currentSelect; }
    int currentGame() const { return _currentGame; }
    int pagesNum() const;
    const std::vector<std::shared_ptr<GameSelectorBtn>>& gameBtns() const { return _gameBtns; }
    // The drawn lobby (`GameSelectorMc` of the library).
    const vx::ClipPtr& clip() const { return _mc; }

private:
    void initGamesPage(int page, bool firstTile);
    void nextPage();
    void prevPage();
    void nextGame();
    void prevGame();
    void initCurrentSelect();
    void showCredits();
    void showCurrency();
    void onCtrlInput(int code);
    // Whether position i of the page shown holds a game of the order; the selection rests only on those.
    bool inOrder(int i) const;
    int gameAt(int page, int i) const;

    GameClient& _holder;
    vx::ClipPtr _mc;
    vx::DisplayPtr _buttonsFrame;
    vx::TextPtr _balanceText;
    vx::TextPtr _currencyText;
    vx::ClipPtr _helpMc;
    vx::DisplayPtr _bor1;
    int _currentPage = 1;
    int _currentSelect = 0;
    int _currentGame = 0;
    std::vector<std::shared_ptr<GameSelectorBtn>> _gameBtns;
    // The control listener stays on the input interface after this page is gone; it checks this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
