// The shell: its layout, control buttons, page openers, guide marks and message box.
#include "shell/GameClient.h"

#include "platform/AssetLibrary.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "shell/AssetRegistry.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Page numbers of the operator pages.
constexpr int SET_PASSWORD_PAGE = 0;
constexpr int ADD_CREDITS_PAGE = 1;
constexpr int COLLECT_CREDITS_PAGE = 2;
constexpr int LOGIN_PAGE = 3;
constexpr int INAPP_PAGE = 4;
constexpr int SETTINGS_PAGE = 5;

// Slot 0 to 4 from the top of each column.
constexpr int LEFT_COLUMN[5] = {2, 3, 4, 5, 6};
// Between them the two columns name each index from 0 to 9 once. createCtrlBtns relies on that to
// give every button one place.
constexpr int RIGHT_COLUMN[5] = {0, 1, 9, 8, 7};

// Halves round up, towards positive infinity.
double roundHalfUp(double x) {
    // Differs from std::round on negative halves: -2.5 becomes -2 here, not -3.
    return std::floor(x + 0.5);
}

} // namespace

std::shared_ptr<GameClient> GameClient::create(double displayWidth, double displayHeight,
                                               std::optional<std::string> terminalData, SaveCallback saveData,
                                               std::function<void()> onAddNotification,
                                               std::vector<std::string> purchaseIDs,
                                               PurchaseCallback onInAppPurchase, Screens screens) {
    // Token is private, so although the constructor is public for make_shared, outside code has to
    // come through create() and cannot hold a shell that was not built.
    auto client = std::make_shared<GameClient>(Token{}, *vx::Runtime::current().loop);
    // Built once it is shared-owned, so the pages it opens can already hold on to it.
    client->build(displayWidth, displayHeight, std::move(terminalData), std::move(saveData),
                  std::move(onAddNotification), std::move(purchaseIDs), std::move(onInAppPurchase),
                  std::move(screens));
    return client;
}

GameClient::GameClient(Token, vx::EventLoop& loop) : _loop(loop) {
    name = "game_client_mc";
    // The hooks get callable values at once, so they can be called without a test before a page
    // installs its own.
    resetDisplayHooks();
}

GameClient::~GameClient() {
    // The timer's callback holds a bare `this`, so it must not outlive the shell. The same goes
    // for the key and click listeners dropped below.
    _loop.cancel(_hideMessageTimeoutID);
    listenToKeys(nullptr);
    // Null when building failed before the drawn clip was fully adopted.
    if (_messageBox) {
        _messageBox->onClick.disconnectIdentity(this);
    }
    // The page goes before the services it used.
    if (_pageLoader && _pageLoader->current_mc()) {
        _pageFrame->removeChild(_pageLoader->current_mc().view);
    }
    _pageLoader.reset();
}

void GameClient::build(double displayWidth, double displayHeight, std::optional<std::string> terminalData,
                       SaveCallback saveData, std::function<void()> onAddNotification,
                       std::vector<std::string> purchaseIDs, PurchaseCallback onInAppPurchase,
                       Screens screens) {
    _screens = std::move(screens);
    // Must come before the layout, the message box and the buttons, which all use the children
    // found here.
    adoptDrawnClip();
    recalculateSizes(displayWidth, displayHeight);

    _onInAppPurchase = std::move(onInAppPurchase);
    _onAddNotification = std::move(onAddNotification);
    _purchaseIDs = std::move(purchaseIDs);
    // Pairs ids and chip counts by position and stops at the shorter list: the second id gets
    // 15000. An id past the fourth gets no entry, and finishPurchase then reports it as undefined.
    for (std::size_t j = 0; j < _purchaseIDs.size() && j < std::size(PURCHASE_CHIPS); ++j) {
        _purchaseCredits[_purchaseIDs[j]] = PURCHASE_CHIPS[j];
    }

    showMessage("");
    _messageBox->onClick.connect([this](const vx::PointerEvent&) { showMessage(""); }, this);

    _intervalsHolder = std::make_unique<IntervalsHolder>(_loop);
    createCtrlBtns();
    // Takes the finished button list, so the buttons are created first. It must also exist before
    // listenToKeys connects to a stage, as the key handlers call straight into it.
    _inputInterface = std::make_unique<InputInterface>(_ctrlBtns, CTRL_BTN_STICK_TIME, _loop);
    // On a desktop the digit keys are the physical control buttons: the shell hears the keys of the stage
    // it stands on, for as long as it stands there.
    onAddedToStage.connect([this] { listenToKeys(stage()); }, this);
    onRemovedFromStage.connect([this] { listenToKeys(nullptr); }, this);
    listenToKeys(stage());
    _pageLoader = std::make_unique<PageLoader>(*this);
    // The terminal may refresh the guide while it reads the record; updateHelp sees no terminal yet then.
    _terminal = std::make_unique<Terminal>(
        terminalData, std::move(saveData), [this] { updateHelp(); }, _screens.records);
    // From here on updateHelp may use the terminal and the page loader.
    _built = true;

    if (!_terminal->hasAdminPassword()) {
        setupPasswords();
    } else {
        initGameSelector();
    }
}

// Keeps the shell connected to at most one stage. The early return stops a repeated call for the
// same stage from connecting the handlers twice, which would deliver each key press two times.
void GameClient::listenToKeys(vx::Stage* keyStage) {
    if (_keyStage == keyStage) {
        return;
    }
    if (_keyStage != nullptr) {
        _keyStage->onKeyDown.disconnectIdentity(this);
        _keyStage->onKeyUp.disconnectIdentity(this);
    }
    _keyStage = keyStage;
    if (_keyStage != nullptr) {
        _keyStage->onKeyDown.connect([this](const std::string& k) { _inputInterface->keyDown(k); }, this);
        _keyStage->onKeyUp.connect([this](const std::string& k) { _inputInterface->keyUp(k); }, this);
    }
}

// Turns a missing part of the drawing into an error at build time that names the path. A null
// parent counts as a missing child.
vx::DisplayPtr GameClient::requireChild(const vx::DisplayPtr& parent, const std::string& path) const {
    vx::DisplayPtr child = parent ? parent->find(path) : nullptr;
    if (!child) {
        throw vx::AssetError("the drawn clip \"GameClient\" has no child \"" + path + "\"");
    }
    return child;
}

void GameClient::adoptDrawnClip() {
    // The shell is the drawn clip itself: its art and children move into this object.
    vx::ClipPtr drawn = AssetRegistry::createClip("GameClient");
    graphics = drawn->graphics;
    // Taking child 0 each time works because addChild moves the child out of the drawn clip, so
    // the next one becomes the first. The drawing order is kept.
    while (drawn->numChildren() > 0) {
        addChild(drawn->childAt(0));
    }
    // shared_from_this needs a shared owner, which is why this runs from build() and not from the
    // constructor.
    vx::DisplayPtr self = shared_from_this();
    _bgLeft = requireChild(self, "bgleft_mc");
    _bgRight = requireChild(self, "bgright_mc");
    _buttonsLeft = requireChild(self, "buttons_left_mc");
    _buttonsRight = requireChild(self, "buttons_right_mc");
    // The result is dropped on purpose: createCtrlBtns later looks these frames up without a check
    // of its own.
    requireChild(_buttonsLeft, "buttons_frame_mc");
    requireChild(_buttonsRight, "buttons_frame_mc");
    _bor1 = requireChild(_buttonsRight, "bor1_mc");
    _bor2 = requireChild(_buttonsRight, "bor2_mc");
    _screen = requireChild(self, "screen_mc");
    _pageFrame = requireChild(_screen, "page_frame_mc");
    _messageBox = requireChild(_screen, "message_box_mc");
    _messageText = std::dynamic_pointer_cast<vx::TextField>(requireChild(_messageBox, "message_txt"));
    if (!_messageText) {
        throw vx::AssetError(
            "the child \"message_box_mc/message_txt\" of \"GameClient\" is not a text field");
    }
}

// Works at the drawn height h and fits a 4:3 screen between the two columns. With h 600, both
// columns 100 wide and a display of 800 x 600, the room is 600, so the screen is 600 x 450 at x
// 100, y 75.
GameClient::Layout GameClient::computeLayout(double displayWidth, double displayHeight, double h, double colL,
                                             double colR, double bgL) {
    Layout l;
    // The display's width expressed in drawn units, when its height counts as h.
    l.span = roundHalfUp(h * displayWidth / displayHeight);
    double room = l.span - colR - colL;
    // True when the room is too narrow for a screen of full height: the width then decides and the
    // spare height is split above and below. Otherwise the height decides and the spare width is
    // split left and right. A 1600 x 900 display with the same columns has room 867, giving a
    // screen 800 wide at x 134.
    if (h / room >= screenAspectRatio) {
        l.screenWidth = room;
        l.screenHeight = roundHalfUp(room * screenAspectRatio);
        l.screenX = colL;
        l.screenY = roundHalfUp((h - l.screenHeight) / 2);
    } else {
        l.screenWidth = roundHalfUp(h / screenAspectRatio);
        l.screenHeight = h;
        l.screenX = colL + roundHalfUp((room - l.screenWidth) / 2);
        l.screenY = 0;
    }
    // The columns stand directly against the screen and the backgrounds outside them, so spare
    // width ends up at the outer edges and not between buttons and screen.
    l.leftColumnX = l.screenX - colL;
    l.rightColumnX = l.screenX + l.screenWidth;
    l.bgLeftX = l.leftColumnX - bgL;
    l.bgRightX = l.rightColumnX + colR;
    return l;
}

void GameClient::recalculateSizes(double displayWidth, double displayHeight) {
    // All measures are taken before anything moves, since resizing the parts can change the
    // shell's own height.
    Layout l = computeLayout(displayWidth, displayHeight, height(), _buttonsLeft->width(),
                             _buttonsRight->width(), _bgLeft->width());
    _screen->setWidth(l.screenWidth);
    _screen->setHeight(l.screenHeight);
    _screen->x = l.screenX;
    _screen->y = l.screenY;
    _buttonsLeft->x = l.leftColumnX;
    _buttonsRight->x = l.rightColumnX;
    _bgLeft->x = l.bgLeftX;
    _bgRight->x = l.bgRightX;
    // Measured again after the parts have moved. Both values are read before either is set, so the
    // scaling to the display height keeps the proportions of the new layout. The test keeps an
    // empty shell from dividing by zero.
    double currentWidth = width();
    double currentHeight = height();
    if (currentWidth > 0 && currentHeight > 0) {
        setWidth(std::floor(displayHeight * currentWidth / currentHeight));
        setHeight(displayHeight);
    }
}

// The index in _ctrlBtns is the number in the button's name, whatever column and slot the button
// lands in.
void GameClient::createCtrlBtns() {
    _ctrlBtns.resize(CTRL_BTNS_NUM);
    for (int i = 0; i < CTRL_BTNS_NUM; ++i) {
        vx::ClipPtr button = AssetRegistry::createClip("MainCtrlBtn");
        button->name = "ctrl" + std::to_string(i) + "_btn";
        _ctrlBtns[static_cast<std::size_t>(i)] = button;
    }
    auto place = [this](const vx::DisplayPtr& column, const int(&order)[5]) {
        vx::DisplayPtr frame = column->find("buttons_frame_mc");
        for (int slot = 0; slot < 5; ++slot) {
            const vx::ClipPtr& button = _ctrlBtns[static_cast<std::size_t>(order[slot])];
            button->x = 0;
            // Slots run downwards from 0, so the last one, slot 4, sits at 384.
            button->y = CTRL_BTN_STEP * slot;
            frame->addChild(button);
        }
    };
    place(_buttonsLeft, LEFT_COLUMN);
    place(_buttonsRight, RIGHT_COLUMN);
}

void GameClient::resetDisplayHooks() {
    showCredits = [] {};
    showCurrency = [] {};
    showDenomination = [] {};
}

// The one path by which pages change. The order matters: the new kind is recorded first, so an
// updateHelp during the change follows the page being opened, and the old page is unloaded before
// the game id changes under it.
void GameClient::changePage(int kind, std::optional<int> gameId, const PageFactory& factory) {
    _currentPage = kind;
    _pageLoader->unloadPage();
    // Operator pages pass no id, so the terminal keeps the one it had; the lobby sets it to 0.
    if (gameId) {
        _terminal->gameId = *gameId;
    }
    // With no factory the old page is already gone and the frame stays empty.
    if (!factory) {
        return;
    }
    PageLoader::Page page = factory(*this);
    if (page) {
        _pageLoader->loadPage(std::move(page));
    }
}

void GameClient::initGame(int id) {
    auto it = _screens.games.find(id);
    // An unregistered id still switches the page kind and the terminal's game id; it just has no
    // page to load.
    changePage(PAGES_GAME, id, it == _screens.games.end() ? PageFactory{} : it->second);
}

void GameClient::initGameSelector() {
    changePage(PAGES_LOBBY, 0, _screens.lobby);
}

void GameClient::openControlPanel(int page) {
    PageFactory factory;
    if (_screens.controlPanel) {
        // Binds the page number, so that the two-argument panel factory fits changePage. The
        // factory is captured by value.
        factory = [page, make = _screens.controlPanel](GameClient& holder) { return make(holder, page); };
    }
    changePage(PAGES_CONTROL_PANEL, std::nullopt, factory);
}

void GameClient::setupPasswords() {
    openControlPanel(SET_PASSWORD_PAGE);
}
void GameClient::addCredits() {
    openControlPanel(ADD_CREDITS_PAGE);
}
void GameClient::collectCredits() {
    openControlPanel(COLLECT_CREDITS_PAGE);
}
void GameClient::login() {
    openControlPanel(LOGIN_PAGE);
}
void GameClient::showCPInAppPage() {
    openControlPanel(INAPP_PAGE);
}
void GameClient::showCPSettingsPage() {
    openControlPanel(SETTINGS_PAGE);
}

void GameClient::updateHelp() {
    // Both marks go out first, so the cases below need only light their own and a page kind
    // without marks shows none.
    _bor1->visible = false;
    _bor2->visible = false;
    if (!_built || !_currentPage) {
        return;
    }
    int status = _terminal->helpStatus();
    // A copy: the page's refresh runs on its own object, whatever it does to the loader.
    std::function<void()> pageHelp = _pageLoader->current_mc().updateHelp;
    switch (*_currentPage) {
    case PAGES_LOBBY:
        // The lobby's mark is for refilling the balance alone. The game's mark below stays lit for
        // the following step too, adding chips.
        _bor2->visible = status == Terminal::HS_REFILL_BALANCE;
        if (pageHelp) {
            pageHelp();
        }
        break;
    case PAGES_CONTROL_PANEL:
        if (pageHelp) {
            pageHelp();
        }
        break;
    case PAGES_GAME:
        _bor1->visible = status == Terminal::HS_REFILL_BALANCE || status == Terminal::HS_ADD_CHIPS;
        break;
    default:
        break;
    }
}

void GameClient::showMessage(const std::string& text) {
    _loop.cancel(_hideMessageTimeoutID);
    // Zero means that no timed message is running; setSaveFailed relies on it.
    _hideMessageTimeoutID = 0;
    // An empty text falls back to the lasting message, so hiding the box during a save failure
    // brings that message up instead.
    const std::string& shown = text.empty() ? _lastingMessage : text;
    _messageBox->visible = !shown.empty();
    _messageText->setText(shown);
    // The lasting message gets no timer and stays until the save state changes or another text
    // covers it.
    if (!text.empty()) {
        _hideMessageTimeoutID = _loop.setTimeout(hideMessageTimeoutDelay, [this] { hideMessage(); });
    }
}

void GameClient::hideMessage() {
    _loop.cancel(_hideMessageTimeoutID);
    showMessage("");
}

void GameClient::setSaveFailed(bool failed) {
    _terminal->setSaved(!failed);
    // Worked out before _lastingMessage changes, as it compares the box with the old text. The
    // timer test tells the lasting message from a timed one with the same words.
    const bool lastingShown = !_lastingMessage.empty() && _messageBox->visible &&
                              _messageText->text() == _lastingMessage && _hideMessageTimeoutID == 0;
    _lastingMessage = failed ? SAVE_FAILED_MESSAGE : "";
    // A failure replaces whatever is shown. A recovery touches the box only if the lasting message
    // is in it, so a bonus message still runs its full 3000 ms.
    if (failed || lastingShown) {
        showMessage("");
    }
}

bool GameClient::isMessageShown() const {
    return _messageBox->visible;
}

const std::string& GameClient::messageText() const {
    return _messageText->text();
}

void GameClient::showNotificationResult(int count) {
    if (count <= 0) {
        return;
    }
    // Only whole credits that fit below the top of the 32-bit credit meter, which a transfer may have
    // reached, are added, and the message tells how many that was.
    const std::int64_t room =
        (std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(_terminal->credits())) /
        _terminal->denomination;
    const std::int64_t added = std::min<std::int64_t>(count, room);
    // The sum is formed in 64 bits, and the limit on `added` keeps it within the 32-bit meter
    // before it is narrowed.
    _terminal->setCredits(static_cast<std::int32_t>(_terminal->credits() + added * _terminal->denomination));
    showCredits();
    showMessage(std::to_string(added) + " BONUS CREDITS ADDED");
}

// Starts a purchase without touching the balance; the chips are added in finishPurchase, once
// there is a result.
void GameClient::initPurchase(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _purchaseIDs.size() || !_onInAppPurchase) {
        return;
    }
    _onInAppPurchase(_purchaseIDs[static_cast<std::size_t>(index)]);
}

void GameClient::finishPurchase(const std::string& errorText, const std::string& itemId) {
    if (!errorText.empty()) {
        showMessage(errorText);
        return;
    }
    // Looked up by product id and not by button index, so the result does not depend on which
    // button was pressed last.
    auto it = _purchaseCredits.find(itemId);
    if (it == _purchaseCredits.end()) {
        showMessage("UNDEFINED PURCHASE ID");
        return;
    }
    // Moves the guide on from refilling to adding chips; any other status is left alone.
    if (_terminal->helpStatus() == Terminal::HS_REFILL_BALANCE) {
        _terminal->setHelpStatus(Terminal::HS_ADD_CHIPS);
    }
    // The balance is kept in units of DENOMINATION per credit, while the message gives the plain
    // chip count. This is the balance, not the credit meter that the daily bonus fills.
    _terminal->balance += it->second * Terminal::DENOMINATION;
    showMessage(std::to_string(it->second) + " CREDITS ADDED");
    // Saved after the balance has changed, so that the stored record includes the new chips.
    _terminal->onSave();
    showCredits();
}
