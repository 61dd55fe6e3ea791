// The start-up from the splash to the shell, the daily bonus and the billing side of the chip shop.
#include "app/VantorixAndroid.h"

#include "app/AppScreens.h"
#include "app/ClientPreloader.h"
#include "platform/BillingService.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/WallClock.h"
#include "properties/PropertiesHolder.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <string_view>

// VANTORIX_BILLING_PUBLIC_KEY and VANTORIX_PRODUCT_IDS (comma-joined) are set by the build.
namespace {

// It has to stay constexpr, because the assertion below runs it at compile time.
constexpr int countOf(std::string_view text, char c) {
    int n = 0;
    for (char x : text) {
        n += x == c ? 1 : 0;
    }
    return n;
}

// Three commas separate four ids, as in "a,b,c,d", which splitIds turns into four entries.
static_assert(countOf(VANTORIX_PRODUCT_IDS, ',') == 3,
              "VANTORIX_PRODUCT_IDS must name exactly four product ids, one per chip pack");

// Gives one entry more than there are commas and keeps empty ones. For "a,b" the first pass finds
// the comma at 1 and takes "a", then start is 2, no comma is left and the rest, "b", ends the
// list.
std::vector<std::string> splitIds(std::string_view joined) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = joined.find(',', start);
        // Without a further comma the length passed is npos, which substr cuts to the end of the
        // text.
        ids.emplace_back(joined.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            return ids;
        }
        start = comma + 1;
    }
}

} // namespace

const std::string VantorixAndroid::PublicKey = VANTORIX_BILLING_PUBLIC_KEY;

// Split on the first call and kept for the rest of the process, so the returned reference stays
// valid.
const std::vector<std::string>& VantorixAndroid::defaultProductIDs() {
    static const std::vector<std::string> ids = splitIds(VANTORIX_PRODUCT_IDS);
    return ids;
}

// The longer side counts as the width whichever way the stage is turned: a stage of 720 x 1280
// gives 1280 here and 720 from displayHeight.
double VantorixAndroid::displayWidth() {
    const vx::Stage& stage = *vx::Runtime::current().stage;
    return std::max(stage.stageWidth(), stage.stageHeight());
}

double VantorixAndroid::displayHeight() {
    const vx::Stage& stage = *vx::Runtime::current().stage;
    return std::min(stage.stageWidth(), stage.stageHeight());
}

// Only begins the start-up; the rest is a chain of store results: notificationsDataRead,
// initTerminalData, terminalDataRead, continueInitialization. Billing is started alongside and
// does not wait for that chain, so its events may come before there is a shell. The runtime must
// already have its loop and stage.
VantorixAndroid::VantorixAndroid()
    : _store(PropertiesHolder::instance()), _loop(*vx::Runtime::current().loop),
      _productIDs(defaultProductIDs()) {
    name = "app";
    vx::Runtime& runtime = vx::Runtime::current();

    // May be null where the platform has no notifications; the later uses check for it.
    _notifications = runtime.notifications;
    if (_notifications) {
        _notifications->create();
        registerNotificationsListeners();
    }

    runtime.stage->align = "TL";
    runtime.stage->scaleMode = "noScale";

    _clientPreloader = std::make_shared<ClientPreloader>(displayWidth(), displayHeight());
    addChild(_clientPreloader);

    // A store that cannot be read stops the start before anything could be written over it.
    _storeTokens[PropertiesEvent::ERROR] = _store.addEventListener(
        PropertiesEvent::ERROR, [this](const PropertiesEvent& e) { onStoreError(e); }, this);
    _storeTokens[PropertiesEvent::READ_RESULT] = _store.addEventListener(
        PropertiesEvent::READ_RESULT, [this](const PropertiesEvent& e) { notificationsDataRead(e); }, this);
    // Asked for only once both listeners stand, so neither the value nor an error can be missed.
    _store.getValue(NOTIFICATIONS_DATA_PROPERTY);

    initAndroidBilling();
}

// The callbacks registered with the store, the loop and the services capture this object, and
// those may outlive it, so each registration is taken back here.
VantorixAndroid::~VantorixAndroid() {
    for (int kind = 0; kind < PropertiesEvent::KIND_COUNT; ++kind) {
        stopListening(static_cast<PropertiesEvent::Kind>(kind));
    }
    // listenToRecordWrites sets both tokens together, so one check covers the pair. Zero means the
    // start never got as far as the shell.
    if (_recordWrittenToken != 0) {
        _store.removeEventListener(PropertiesEvent::WRITE_RESULT, _recordWrittenToken);
        _store.removeEventListener(PropertiesEvent::ERROR, _recordFailedToken);
    }
    _loop.cancel(_saveRetryTimer);
    if (_notifications) {
        _notifications->onReceived.disconnectIdentity(this);
        _notifications->onOpened.disconnectIdentity(this);
    }
    if (_billing) {
        _billing->onReady.disconnectIdentity(this);
        _billing->onNotSupported.disconnectIdentity(this);
        _billing->onItemsLoaded.disconnectIdentity(this);
        _billing->onItemsFailed.disconnectIdentity(this);
        _billing->onPurchaseSucceeded.disconnectIdentity(this);
        _billing->onPurchaseFailed.disconnectIdentity(this);
    }
}

// Each event kind has one slot, with zero for no listener, so a repeated call does nothing. A slot
// must be cleared before it is filled again, or the earlier token is lost and its listener can no
// longer be removed.
void VantorixAndroid::stopListening(PropertiesEvent::Kind kind) {
    if (_storeTokens[kind] != 0) {
        _store.removeEventListener(kind, _storeTokens[kind]);
        _storeTokens[kind] = 0;
    }
}

// The listener goes first because initTerminalData puts another one in the same READ_RESULT slot.
void VantorixAndroid::notificationsDataRead(const PropertiesEvent& event) {
    stopListening(PropertiesEvent::READ_RESULT);
    if (event.data.value == NOTIFICATIONS_DATA_VALUE) {
        initTerminalData();
        return;
    }
    // The marker stands for a notification that is really scheduled: after a refusal it stays unwritten, so
    // the next start tries again.
    if (!registerNotifications()) {
        initTerminalData();
        return;
    }
    _storeTokens[PropertiesEvent::WRITE_RESULT] = _store.addEventListener(
        PropertiesEvent::WRITE_RESULT, [this](const PropertiesEvent& e) { onNotificationsDataWritten(e); },
        this);
    // The start now waits for this write. The start-up's error listener is still in place, so a
    // failed write ends in onStoreError instead of leaving the splash waiting.
    _store.setValue(NOTIFICATIONS_DATA_PROPERTY, NOTIFICATIONS_DATA_VALUE);
}

void VantorixAndroid::onNotificationsDataWritten(const PropertiesEvent&) {
    stopListening(PropertiesEvent::WRITE_RESULT);
    initTerminalData();
}

// Reached from three places: the marker was already there, scheduling was refused, or the marker
// has just been written. In each case no other start-up request is still open.
void VantorixAndroid::initTerminalData() {
    _storeTokens[PropertiesEvent::READ_RESULT] = _store.addEventListener(
        PropertiesEvent::READ_RESULT, [this](const PropertiesEvent& e) { terminalDataRead(e); }, this);
    _store.getValue(TERMINAL_DATA_PROPERTY);
}

void VantorixAndroid::terminalDataRead(const PropertiesEvent& event) {
    stopListening(PropertiesEvent::READ_RESULT);
    // A record that was never stored is checked as empty text below, but is handed to the shell as
    // absent.
    _terminalData = event.data.value;
    // A damaged record is left as it is: the shell would save its defaults over it at the first change.
    if (std::optional<std::string> fault = Terminal::recordFault(_terminalData.value_or(""))) {
        // This was the last start-up listener, so no later store error can replace the message on
        // the splash.
        stopListening(PropertiesEvent::ERROR);
        stopStart("The terminal's stored record is damaged: " + *fault + ".");
        return;
    }
    continueInitialization();
}

// From here a failed write must lead to a retry and not to the splash's error, so the start-up's
// error listener is removed before the record listeners are added.
void VantorixAndroid::continueInitialization() {
    stopListening(PropertiesEvent::ERROR);
    // Comes before the shell is built, because the shell is given the save callback and a write
    // could follow at once. The write handlers therefore check _gameClient for null.
    listenToRecordWrites();
    _gameClient = GameClient::create(
        displayWidth(), displayHeight(), _terminalData,
        [this](const std::string& data) { saveTerminalData(data); },
        [this] { registerNotificationFromGame(); }, _productIDs,
        [this](const std::string& productId) { buyProduct(productId); }, AppScreens::all());
    removeChild(_clientPreloader);
    _gameClient->x = 0;
    _gameClient->y = 0;
    addChild(_gameClient);
    // Set only when _gameClient exists; onNotification relies on that and uses the shell without a
    // check.
    _isStarted = true;
    // A notification that came during the start was only noted, and its bonus is given now. The
    // handler does not look at the event, so null will do.
    if (_startedByNotification) {
        onNotification(nullptr);
    }
    // The list is emptied before the results are handled, in the order they came. With _gameClient
    // set, new results go straight to handlePurchaseResult and are not added here.
    std::vector<PurchaseResult> held = std::exchange(_heldPurchaseResults, {});
    for (const PurchaseResult& result : held) {
        handlePurchaseResult(result);
    }
}

// The first error ends the chain: with every start-up listener gone, no late result can carry the
// start further.
void VantorixAndroid::onStoreError(const PropertiesEvent& event) {
    for (int kind = 0; kind < PropertiesEvent::KIND_COUNT; ++kind) {
        stopListening(static_cast<PropertiesEvent::Kind>(kind));
    }
    const bool write = event.data.request == PropertiesEvent::WRITE_RESULT;
    stopStart(std::string("The terminal's stored data could not be ") + (write ? "written" : "read") + ": " +
              event.data.error);
}

// Callers remove the start-up's listeners first. The shell is never made after this, so
// _gameClient stays null, buyProduct does nothing and purchase results stay held.
void VantorixAndroid::stopStart(const std::string& reason) {
    _startFailed = true;
    _clientPreloader->showError(reason + "\n\nData directory: " + vx::Runtime::current().storageDir.string() +
                                "\n\nNothing has been changed. Check the data directory, then start the "
                                "terminal again.");
}

void VantorixAndroid::saveTerminalData(const std::string& data) {
    // Remembered before the write is handed over, since onRecordWritten compares against it and
    // saveAgain writes it.
    _lastRecord = data;
    _store.setValue(TERMINAL_DATA_PROPERTY, data);
}

// These two stay until the destructor. Their tokens are kept outside _storeTokens, so
// stopListening does not touch them.
void VantorixAndroid::listenToRecordWrites() {
    // Under identities of their own: the start-up's listeners are registered under this object.
    _recordWrittenToken = _store.addEventListener(
        PropertiesEvent::WRITE_RESULT, [this](const PropertiesEvent& e) { onRecordWritten(e); },
        &_lastRecord);
    _recordFailedToken = _store.addEventListener(
        PropertiesEvent::ERROR, [this](const PropertiesEvent& e) { onRecordWriteFailed(e); }, &_lastRecord);
}

// If A fails and B has become the latest record, a result for A leaves the failure standing; only
// B's result clears it, cancels the retry and tells the shell.
void VantorixAndroid::onRecordWritten(const PropertiesEvent& event) {
    // Results come in the order of the writes, so the latest record written means nothing is missing.
    if (!_saveFailed || event.data.name != TERMINAL_DATA_PROPERTY || event.data.value != _lastRecord) {
        return;
    }
    _saveFailed = false;
    _loop.cancel(_saveRetryTimer);
    _saveRetryTimer = 0;
    if (_gameClient) {
        _gameClient->setSaveFailed(false);
    }
}

void VantorixAndroid::onRecordWriteFailed(const PropertiesEvent& event) {
    // The listener hears every error of the store, so failed reads and other properties are passed
    // over.
    if (event.data.request != PropertiesEvent::WRITE_RESULT || event.data.name != TERMINAL_DATA_PROPERTY) {
        return;
    }
    // The shell is told only when the state changes, not at every further failure.
    if (!_saveFailed) {
        _saveFailed = true;
        if (_gameClient) {
            _gameClient->setSaveFailed(true);
        }
    }
    // One pending timer serves all failures: three failed writes in a row lead to one retry. Which
    // record failed does not matter, as the retry writes the latest.
    if (!_loop.isPending(_saveRetryTimer)) {
        _saveRetryTimer = _loop.setTimeout(SAVE_RETRY_MS, [this] { saveAgain(); });
    }
}

// Called by the timer and by stopApp. The failure flag stays set until onRecordWritten sees the
// record stored, and another failure starts the timer again.
void VantorixAndroid::saveAgain() {
    if (!_saveFailed) {
        return;
    }
    // When stopApp calls ahead of time, the timer must not write the record a second time.
    _loop.cancel(_saveRetryTimer);
    _saveRetryTimer = 0;
    _store.setValue(TERMINAL_DATA_PROPERTY, _lastRecord);
}

// Both signals lead to the same handler, so one notification that is received and then opened
// calls it twice; onNotification sorts that out by time.
void VantorixAndroid::registerNotificationsListeners() {
    if (!_notifications || !isRegisteredForNotifications()) {
        return;
    }
    _notifications->onReceived.connect([this](const vx::NotificationEvent& e) { onNotification(&e); }, this);
    _notifications->onOpened.connect([this](const vx::NotificationEvent& e) { onNotification(&e); }, this);
}

bool VantorixAndroid::registerNotifications() {
    if (!_notifications || !isRegisteredForNotifications()) {
        return false;
    }
    // Cleared first so that registering again replaces the earlier schedule instead of adding to
    // it. If clearing is refused, nothing new is scheduled.
    if (!_notifications->cancelAll()) {
        return false;
    }
    return _notifications->schedule(DAILY_FREE_CHIPS_NOTIFICATION_ID, DAILY_NOTIFICATION_SECONDS,
                                    DAILY_NOTIFICATION_SECONDS, DAILY_NOTIFICATION_TITLE,
                                    DAILY_NOTIFICATION_TEXT, DAILY_NOTIFICATION_ACTION, "",
                                    DAILY_NOTIFICATION_NUMBER, DAILY_NOTIFICATION_SOUND);
}

// Before the shell exists, any number of notifications shrink to one flag and so to one bonus.
// Afterwards a bonus is given only when more than NOTIFICATION_REPEAT_MS has passed since the
// last: exactly that long after it is still refused, one millisecond later is accepted.
void VantorixAndroid::onNotification(const vx::NotificationEvent*) {
    if (!_isStarted) {
        _startedByNotification = true;
        return;
    }
    const std::int64_t now = vx::Runtime::current().clock->nowMs();
    if (now - NOTIFICATION_REPEAT_MS > _lastNotificationTime) {
        // Stored before the shell is called, so a notification arriving during that call is
        // already held back.
        _lastNotificationTime = now;
        _gameClient->showNotificationResult(FREE_CHIPS_COUNT);
        // The schedule starts afresh from this bonus. A refusal is ignored here, as the bonus has
        // already been given.
        registerNotifications();
    }
}

void VantorixAndroid::initAndroidBilling() {
    vx::BillingService* billing = vx::Runtime::current().billing;
    // Without a supported service _billing stays null and the status keeps its starting value,
    // which buyProduct answers with a message.
    if (!billing || !billing->isSupported()) {
        return;
    }
    _billing = billing;
    _billing->create();
    _billing->onReady.connect([this] { onReady(); }, this);
    _billing->onNotSupported.connect([this] { onUnsupported(); }, this);
    _billing->onItemsLoaded.connect([this](const std::vector<std::string>& ids) { onItemDetailsLoaded(ids); },
                                    this);
    _billing->onItemsFailed.connect([this] { onItemDetailsFailed(); }, this);
    _billing->onPurchaseSucceeded.connect([this](const std::string& id) { onPurchaseSuccess(id); }, this);
    _billing->onPurchaseFailed.connect(
        [this](const std::string& id, int errorNumber) { onPurchaseFailed(id, errorNumber); }, this);
    // Last, so that an answer given during the call already finds its handler connected.
    _billing->start(PublicKey);
}

void VantorixAndroid::requestItemDetails() {
    // Set before the request, or an answer arriving inside loadItems would be overwritten by the
    // loading state.
    _androidBillingStatus = ABS_LOADING_PRODUCTS_DETAILS;
    _billing->loadItems(_productIdList);
}

void VantorixAndroid::onReady() {
    // Kept in a member because buyProduct repeats the request with the same list after a failed
    // load.
    _productIdList = _productIDs;
    requestItemDetails();
}

void VantorixAndroid::onUnsupported() {
    _androidBillingStatus = ABS_NOT_SUPPORTED;
}

void VantorixAndroid::onItemDetailsLoaded(const std::vector<std::string>& itemIds) {
    // Only ids the service reports back can be bought, as buyProduct looks here and not in
    // _productIDs.
    _products.insert(itemIds.begin(), itemIds.end());
    _androidBillingStatus = ABS_OK;
}

void VantorixAndroid::onItemDetailsFailed() {
    _androidBillingStatus = ABS_LOADING_PRODUCTS_FAILED;
}

// The billing status picks the answer, and only ABS_OK gets as far as a purchase. The service is
// not touched in the states that can occur without one.
void VantorixAndroid::buyProduct(const std::string& productId) {
    if (!_gameClient) {
        return;
    }
    switch (_androidBillingStatus) {
    case ABS_NOT_INITIALIZED:
        _gameClient->showMessage("Current platform is not Android");
        break;
    case ABS_NOT_SUPPORTED:
        _gameClient->showMessage(" In-App Billing is not supported on this device");
        break;
    case ABS_LOADING_PRODUCTS_DETAILS:
        _gameClient->showMessage("Loading the list of products. Try again later.");
        break;
    case ABS_LOADING_PRODUCTS_FAILED:
        _gameClient->showMessage("Loading the list of products error. Try again later.");
        // The press that reports the failure also starts a new load, so the next press meets the
        // loading state or its outcome.
        requestItemDetails();
        break;
    case ABS_OK:
        if (_products.count(productId) == 0) {
            _gameClient->showMessage("Invalid product ID");
            break;
        }
        // Shown before the purchase starts, so that it cannot cover a result that comes back at
        // once.
        _gameClient->showMessage("Processing purchase");
        _billing->purchase(productId);
        break;
    }
}

// A result can arrive while the splash still shows. It is held then, and continueInitialization
// replays it once the shell is there.
void VantorixAndroid::onPurchaseSuccess(const std::string& itemId) {
    PurchaseResult result{itemId, true, 0};
    if (!_gameClient) {
        _heldPurchaseResults.push_back(result);
        return;
    }
    handlePurchaseResult(result);
}

// Held like a success, with its error number, so the shell reports it after the start.
void VantorixAndroid::onPurchaseFailed(const std::string& itemId, int errorNumber) {
    PurchaseResult result{itemId, false, errorNumber};
    if (!_gameClient) {
        _heldPurchaseResults.push_back(result);
        return;
    }
    handlePurchaseResult(result);
}

// Needs both the shell and _billing. The callers see to the first, and results come only through
// signals connected once _billing is set.
void VantorixAndroid::handlePurchaseResult(const PurchaseResult& result) {
    if (result.succeeded) {
        // An empty error text marks the success. The shell gets the purchase before it is
        // consumed, so a run cut off between the two leaves the item unconsumed.
        _gameClient->finishPurchase("", result.itemId);
        _billing->consume(result.itemId);
        return;
    }
    _gameClient->finishPurchase(getDescriptionErrorId(result.errorNumber), result.itemId);
    // An item still owned from an earlier purchase blocks buying it again; consuming it frees the
    // product for the next try.
    if (result.errorNumber == ITEM_ALREADY_OWNED) {
        _billing->consume(result.itemId);
    }
}

// Unknown numbers fall to the default, so the text is never empty, which finishPurchase is given
// for a success.
std::string VantorixAndroid::getDescriptionErrorId(int errorNumber) {
    switch (errorNumber) {
    case 9454:
        return "Another purchase is already in progress";
    case 4040:
        return " Consumable not yet loaded in inventory";
    case 8:
        return "Item Not Owned";
    case 7:
        return "Item already owned. Try again later";
    case 6:
        return "General Error";
    case 5:
        return "Developer Error";
    case 4:
        return "Item not available";
    case 3:
        return "Billing service not available";
    case 2:
        return "Unknown Server Response";
    case -1001:
        return "Remote exception during initialization";
    case -1002:
        return "Bad response received";
    case -1003:
        return "Purchase signature verification failed";
    case -1004:
        return "Send intent failed";
    case -1005:
        return "Purchase was canceled";
    case -1006:
        return "Unknown purchase response";
    case -1007:
        return "Missing Token";
    case -1008:
        return "Unknown Error";
    case -1009:
        return "Subscriptions Not Available";
    case -1010:
        return "Invalid Consumption Attempt";
    default:
        return "Undefined error";
    }
}
