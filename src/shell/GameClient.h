// The shell: the app's one screen, with the ten control buttons, the screen frame that holds the current
// page, the page openers, the display hooks, the guide marks and the message box.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/EventLoop.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "shell/PageLoader.h"
#include "terminal/GameRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {
class Stage;
}

class InputInterface;
class IntervalsHolder;
class Terminal;

class GameClient : public vx::DisplayObject {
public:
    static constexpr int PAGES_LOBBY = 1;
    static constexpr int PAGES_GAME = 2;
    static constexpr int PAGES_CONTROL_PANEL = 3;

    static constexpr double screenAspectRatio = 0.75;
    static constexpr std::int64_t hideMessageTimeoutDelay = 3000;
    static constexpr const char* SAVE_FAILED_MESSAGE = "THE TERMINAL CANNOT SAVE: PLAY IS STOPPED";
    static constexpr double CTRL_BTN_STICK_TIME = 2000;
    // The distance between two control buttons of a column.
    static constexpr double CTRL_BTN_STEP = 96;
    static constexpr int CTRL_BTNS_NUM = 10;
    // The chip counts of the four packs, in the order of the product ids.
    static constexpr std::int64_t PURCHASE_CHIPS[4] = {6000, 15000, 30000, 60000};

    using SaveCallback = std::function<void(const std::string&)>;
    using PurchaseCallback = std::function<void(const std::string&)>;
    using PageFactory = std::function<PageLoader::Page(GameClient&)>;
    using ControlPanelFactory = std::function<PageLoader::Page(GameClient&, int page)>;

    // The page classes the shell builds, filled by the code that links them in: one line per class.
    //   screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>().addGame(id, factory);
    // An opener whose class is not registered builds and loads nothing, as an id outside the game table does.
    struct Screens {
        PageFactory lobby;
        ControlPanelFactory controlPanel;
        std::map<int, PageFactory> games;
        // The game records the terminal builds, in building order; the games above register them with
        // their screens.
        GameRecordFactories records;

        template <class T> Screens& setLobby() {
            lobby = [](GameClient& holder) { return PageLoader::Page::of(std::make_shared<T>(holder)); };
            return *this;
        }
        template <class T> Screens& setControlPanel() {
            controlPanel = [](GameClient& holder, int page) {
                return PageLoader::Page::of(std::make_shared<T>(holder, page));
            };
            return *this;
        }
        template <class T> Screens& addGame(int id) {
            games[id] = [](GameClient& holder) { return PageLoader::Page::of(std::make_shared<T>(holder)); };
            return *this;
        }
        Screens& addGame(int id, PageFactory factory) {
            games[id] = std::move(factory);
            return *this;
        }
    };

    // Builds the shell from the drawn `GameClient` clip, lays it out for the display, builds the terminal
    // from the stored record and opens the first page (the password set-up page while no administrator
    // password is stored, else the lobby). Uses the installed runtime's loop and asset library.
    static std::shared_ptr<GameClient> create(double displayWidth, double displayHeight,
                                              std::optional<std::string> terminalData, SaveCallback saveData,
                                              std::function<void()> onAddNotification,
                                              std::vector<std::string> purchaseIDs,
                                              PurchaseCallback onInAppPurchase, Screens screens = {});
    ~GameClient() override;

    Terminal& terminal() const { return *_terminal; }
    InputInterface& inputInterface() const { return *_inputInterface; }
    IntervalsHolder& intervalsHolder() const { return *_intervalsHolder; }
    PageLoader& pageLoader() const { return *_pageLoader; }
    vx::EventLoop& loop() const { return _loop; }
    int gamesNum() const { return static_cast<int>(_gamesIds.size()); }
    const std::vector<int>& gamesIds() const { return _gamesIds; }

    // The display hooks of the current page; no-ops whenever the page has not installed its own.
    std::function<void()> showCredits;
    std::function<void()> showCurrency;
    std::function<void()> showDenomination;

    // Whether a screen class is registered for the game id.
    bool hasGameScreen(int id) const { return _screens.games.count(id) > 0; }

    // Page openers: each runs a whole page change inside the calling event.
    void initGame(int id);
    void initGameSelector();
    void setupPasswords();
    void addCredits();
    void collectCredits();
    void login();
    void showCPInAppPage();
    void showCPSettingsPage();

    // Refreshes the guide marks and passes the refresh on to the lobby or operator page.
    void updateHelp();
    // Shows the text for 3000 ms or until the box is clicked; the empty text hides the box at once. While
    // the terminal cannot save, its message shows in place of the hidden box.
    void showMessage(const std::string& text);
    // The store failed to write the latest terminal record (true) or has written it since (false): play
    // stops where it stands (Terminal::isSaved) and a lasting message says why.
    void setSaveFailed(bool failed);

    // The daily bonus: adds count credits, refreshes the page's credit display and tells the user; nothing
    // for a count of 0 or less.
    void showNotificationResult(int count);
    // A pack button of the shop: hands the product id of pack `index` (0 to 3) to the purchase callback; an
    // index without a product id does nothing.
    void initPurchase(int index);
    // A purchase's result: a non-empty error text is shown; else the pack's chips go onto the balance.
    void finishPurchase(const std::string& errorText, const std::string& itemId);

    // The kind of the page shown or being opened; none before the first page.
    std::optional<int> currentPage() const { return _currentPage; }
    bool isMessageShown() const;
    const std::string& messageText() const;

    // The drawn parts the pages and the page change work with.
    const vx::DisplayPtr& screen() const { return _screen; }
    const vx::DisplayPtr& pageFrame() const { return _pageFrame; }
    const std::vector<vx::ClipPtr>& ctrlBtns() const { return _ctrlBtns; }

    // The shop's side of the shell: the purchase callback, the product ids and their chip counts.
    const PurchaseCallback& onInAppPurchase() const { return _onInAppPurchase; }
    const std::vector<std::string>& purchaseIDs() const { return _purchaseIDs; }
    const std::map<std::string, std::int64_t>& purchaseCredits() const { return _purchaseCredits; }
    const std::function<void()>& onAddNotification() const { return _onAddNotification; }

    // Resets the three display hooks to no-ops (the page change does this at every unload).
    void resetDisplayHooks();

private:
    struct Token {};

public:
    GameClient(Token, vx::EventLoop& loop);

private:
    // Where the layout puts the screen, the columns and the backgrounds, in the shell's drawn units.
    struct Layout {
        double span = 0;
        double screenX = 0;
        double screenY = 0;
        double screenWidth = 0;
        double screenHeight = 0;
        double leftColumnX = 0;
        double rightColumnX = 0;
        double bgLeftX = 0;
        double bgRightX = 0;
    };
    // The placement for a display of W x H given the drawn h, colL, colR and bgL (the right background's
    // width does not move anything).
    static Layout computeLayout(double displayWidth, double displayHeight, double h, double colL, double colR,
                                double bgL);

    void build(double displayWidth, double displayHeight, std::optional<std::string> terminalData,
               SaveCallback saveData, std::function<void()> onAddNotification,
               std::vector<std::string> purchaseIDs, PurchaseCallback onInAppPurchase, Screens screens);
    void adoptDrawnClip();
    vx::DisplayPtr requireChild(const vx::DisplayPtr& parent, const std::string& path) const;
    void recalculateSizes(double displayWidth, double displayHeight);
    void createCtrlBtns();
    // Moves the key listeners to that stage; null drops them.
    void listenToKeys(vx::Stage* keyStage);
    void hideMessage();
    void openControlPanel(int page);
    void changePage(int kind, std::optional<int> gameId, const PageFactory& factory);

    vx::EventLoop& _loop;
    std::vector<int> _gamesIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 20, 66, 67, 68, 69};
    Screens _screens;
    std::optional<int> _currentPage;

    std::unique_ptr<IntervalsHolder> _intervalsHolder;
    std::unique_ptr<InputInterface> _inputInterface;
    // The stage whose keys press the control buttons while the shell stands on it.
    vx::Stage* _keyStage = nullptr;
    std::unique_ptr<PageLoader> _pageLoader;
    std::unique_ptr<Terminal> _terminal;
    bool _built = false;

    vx::DisplayPtr _bgLeft;
    vx::DisplayPtr _bgRight;
    vx::DisplayPtr _buttonsLeft;
    vx::DisplayPtr _buttonsRight;
    vx::DisplayPtr _bor1;
    vx::DisplayPtr _bor2;
    vx::DisplayPtr _screen;
    vx::DisplayPtr _pageFrame;
    vx::DisplayPtr _messageBox;
    vx::TextPtr _messageText;
    std::vector<vx::ClipPtr> _ctrlBtns;

    vx::TimerId _hideMessageTimeoutID = 0;
    // Shown whenever no other message is, while the terminal cannot save.
    std::string _lastingMessage;
    PurchaseCallback _onInAppPurchase;
    std::function<void()> _onAddNotification;
    std::vector<std::string> _purchaseIDs;
    std::map<std::string, std::int64_t> _purchaseCredits;
};
