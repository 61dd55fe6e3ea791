// The lobby: tile pages, selection, control codes, credit meter, currency and guide.
#include "lobby/GameSelectorMc.h"

#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <vector>

namespace {

// Frames of `help_mc`, one for each hint that updateHelp can show.
constexpr int HELP_REFILL_BALANCE = 1;
constexpr int HELP_ADD_CHIPS = 2;
constexpr int HELP_PLAY_GAME = 3;

// The cast to T gives null for a missing child and for one of another type, so either ends in the
// error and the result is never null.
template <class T> std::shared_ptr<T> requireChild(const vx::ClipPtr& clip, const std::string& name) {
    auto child = std::dynamic_pointer_cast<T>(clip->find(name));
    if (!child) {
        throw vx::AssetError("the drawn clip \"GameSelectorMc\" has no fitting child \"" + name + "\"");
    }
    return child;
}

} // namespace

GameSelectorMc::GameSelectorMc(GameClient& holder)
    : _holder(holder), _mc(AssetRegistry::createClip("GameSelectorMc")) {
    name = "game_selector_mc";
    _mc->name = "art_mc";
    addChild(_mc);
    _buttonsFrame = requireChild<vx::DisplayObject>(_mc, "buttons_frame_mc");
    _balanceText = requireChild<vx::TextField>(_mc, "balance_txt");
    _currencyText = requireChild<vx::TextField>(_mc, "currency_txt");
    _helpMc = requireChild<vx::MovieClip>(_mc, "help_mc");
    _bor1 = requireChild<vx::DisplayObject>(_mc, "bor1_mc");
    _helpMc->stop();

    // Needs `_buttonsFrame`, which takes the tiles, so the children are looked up first.
    initGamesPage(1, true);

    _holder.showCredits = [this] { showCredits(); };
    _holder.showCredits();
    _holder.showCurrency = [this] { showCurrency(); };
    _holder.showCurrency();

    InputInterface& input = _holder.inputInterface();
    // The click handlers keep the input interface and the code, not this page, and send the code
    // through the same ctrlInput entry.
    auto sendOnClick = [this, &input](const std::string& child, int code) {
        requireChild<vx::DisplayObject>(_mc, child)->onClick.connect([&input, code](const vx::PointerEvent&) {
            input.ctrlInput(code);
        });
    };
    sendOnClick("button_left_mc", 12);
    sendOnClick("button_right_mc", 16);
    sendOnClick("button_add_mc", 8);
    sendOnClick("button_collect_mc", 7);

    // `_alive` is the one strong owner of the flag, so the weak pointer expires with the page and
    // a late code is dropped before `this` is used.
    input.ctrlInputListener = [this, alive = std::weak_ptr<bool>(_alive)](int code) {
        if (!alive.expired()) {
            onCtrlInput(code);
        }
    };
    input.setCtrlBtnsEnabled(std::vector<int>(CTRL_BTNS_ENABLED.begin(), CTRL_BTNS_ENABLED.end()));
}

GameSelectorMc::~GameSelectorMc() = default;

// Rounds up, with at least one page: 22 games give 30 / 9 = 3, and no games give 1. The count
// comes from the shell while the tiles come from `gamesRating`, so the two have to be kept in
// step.
int GameSelectorMc::pagesNum() const {
    int games = _holder.gamesNum();
    return std::max(1, (games + gamesPerPage - 1) / gamesPerPage);
}

// Pages count from 1 and positions from 0. Page 3, position 3 is entry 21, the last one (game 69);
// position 4 is past the order and gives 0.
int GameSelectorMc::gameAt(int page, int i) const {
    std::size_t k = static_cast<std::size_t>((page - 1) * gamesPerPage + i);
    return k < gamesRating.size() ? gamesRating[k] : 0;
}

bool GameSelectorMc::inOrder(int i) const {
    return static_cast<std::size_t>((_currentPage - 1) * gamesPerPage + i) < gamesRating.size();
}

// Replaces all nine tiles. `firstTile` tells where the selection lands: on the first tile, or on
// the last one that holds a game, which is position 3 on page 3.
void GameSelectorMc::initGamesPage(int page, bool firstTile) {
    _currentSelect = 0;
    _gameBtns.resize(gamesPerPage);
    for (int i = 0; i < gamesPerPage; ++i) {
        // The slots are null on the first call, as resize has just made them; later they hold the
        // tiles of the page being left.
        if (_gameBtns[i]) {
            _buttonsFrame->removeChild(_gameBtns[i]);
        }
        int id = gameAt(page, i);
        bool pastTheOrder = id == 0;
        // A game whose screen is not in the build yet keeps its place but shows as coming soon.
        bool comingSoon = pastTheOrder || !_holder.hasGameScreen(id);
        auto tile = std::make_shared<GameSelectorBtn>(id, _holder, comingSoon);
        tile->name = "game_btn_" + std::to_string(i);
        tile->x = coordsX[i];
        tile->y = coordsY[i];
        _buttonsFrame->addChildAt(
            tile, std::min<std::size_t>(static_cast<std::size_t>(i), _buttonsFrame->numChildren()));
        _gameBtns[i] = tile;
        // The last match wins. Coming-soon games of the order count too; only places past the
        // order are passed over.
        if (!firstTile && !pastTheOrder) {
            _currentSelect = i;
        }
    }
    // Must be set before initCurrentSelect, which works out the selected game from the current
    // page.
    _currentPage = page;
    initCurrentSelect();
}

void GameSelectorMc::initCurrentSelect() {
    for (int i = 0; i < gamesPerPage; ++i) {
        _gameBtns[i]->setSelected(i == _currentSelect);
    }
    _currentGame = gameAt(_currentPage, _currentSelect);
}

void GameSelectorMc::nextPage() {
    initGamesPage(_currentPage < pagesNum() ? _currentPage + 1 : 1, true);
}

void GameSelectorMc::prevPage() {
    initGamesPage(_currentPage > 1 ? _currentPage - 1 : pagesNum(), false);
}

void GameSelectorMc::nextGame() {
    // Both tests are needed: on a full page 1, position 9 is still in the order, being the first
    // tile of page 2, and would run past the tiles. On page 3 the second test ends the walk after
    // position 3.
    if (_currentSelect == gamesPerPage - 1 || !inOrder(_currentSelect + 1)) {
        nextPage();
        return;
    }
    ++_currentSelect;
    initCurrentSelect();
}

void GameSelectorMc::prevGame() {
    if (_currentSelect == 0) {
        prevPage();
        return;
    }
    --_currentSelect;
    initCurrentSelect();
}

void GameSelectorMc::onCtrlInput(int code) {
    switch (code) {
    // The selection may rest on a coming-soon tile, so the game is opened only if the shell lists
    // it and has its screen.
    case 0: {
        const std::vector<int>& ids = _holder.gamesIds();
        bool listed = std::find(ids.begin(), ids.end(), _currentGame) != ids.end();
        if (listed && _holder.hasGameScreen(_currentGame)) {
            _holder.initGame(_currentGame);
        }
        break;
    }
    case 2:
        prevGame();
        break;
    case 6:
        nextGame();
        break;
    case 7:
        _holder.collectCredits();
        break;
    case 8:
        _holder.addCredits();
        break;
    case 11:
        _holder.login();
        break;
    case 12:
        prevPage();
        break;
    case 16:
        nextPage();
        break;
    default:
        break;
    }
}

// One unit is a tenth of a chip: 123 becomes "12.3" and then "12.30", 5 becomes "0.50", and -7
// becomes "-0.70" through the call with the sign removed.
std::string GameSelectorMc::creditsText(std::int64_t units) {
    if (units < 0) {
        return "-" + creditsText(-units);
    }
    // A single digit has nothing to stand before the point, so the leading zero is written here.
    if (units < 10) {
        return "0." + std::to_string(units) + "0";
    }
    std::string digits = std::to_string(units);
    digits.insert(digits.size() - 1, ".");
    return digits + "0";
}

void GameSelectorMc::showCredits() {
    _balanceText->setText(creditsText(_holder.terminal().credits()));
}

void GameSelectorMc::showCurrency() {
    _currencyText->setText(Common::currenciesTitles[static_cast<std::size_t>(_holder.terminal().currencyId)]);
}

void GameSelectorMc::updateHelp() {
    const Terminal& terminal = _holder.terminal();
    int status = terminal.helpStatus();
    // With no credits left, the play step shows the add-chips hint instead; the stored guide
    // status is not changed.
    bool noCredits = terminal.credits() == 0;
    _helpMc->visible = true;
    _bor1->visible = false;
    if (status == Terminal::HS_REFILL_BALANCE) {
        _helpMc->gotoAndStop(HELP_REFILL_BALANCE);
    } else if (status == Terminal::HS_ADD_CHIPS || (status == Terminal::HS_PLAY_GAME && noCredits)) {
        _helpMc->gotoAndStop(HELP_ADD_CHIPS);
        _bor1->visible = true;
    } else if (status == Terminal::HS_PLAY_GAME) {
        _helpMc->gotoAndStop(HELP_PLAY_GAME);
    } else {
        _helpMc->visible = false;
    }
}
