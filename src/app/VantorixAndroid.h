// The app's main class: the start-up behind the splash, the save callback of the terminal record, the daily
// bonus of the local notification and the chip shop's side of the in-app billing.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/EventLoop.h"
#include "platform/NotificationService.h"
#include "platform/Signal.h"
#include "properties/PropertiesEvent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx {
class BillingService;
}
class ClientPreloader;
class GameClient;
class PropertiesHolder;

class VantorixAndroid : public vx::DisplayObject {
public:
    static constexpr const char* TERMINAL_DATA_PROPERTY = "terminal_data";
    static constexpr const char* NOTIFICATIONS_DATA_PROPERTY = "notifications_data";
    // The stored marker: the daily notification's id in decimal digits.
    static constexpr const char* NOTIFICATIONS_DATA_VALUE = "1001";

    static constexpr int DAILY_FREE_CHIPS_NOTIFICATION_ID = 1001;
    static constexpr std::int64_t DAILY_NOTIFICATION_SECONDS = 86400;
    static constexpr const char* DAILY_NOTIFICATION_TITLE = "Daily bonus is ready!";
    static constexpr const char* DAILY_NOTIFICATION_TEXT = "Click to get daily bonus";
    static constexpr const char* DAILY_NOTIFICATION_ACTION = "OK";
    static constexpr int DAILY_NOTIFICATION_NUMBER = 1;
    static constexpr const char* DAILY_NOTIFICATION_SOUND = "empty.wav";
    static constexpr int FREE_CHIPS_COUNT = 300;
    // A notification event this soon after a grant is the same notification heard twice.
    static constexpr std::int64_t NOTIFICATION_REPEAT_MS = 3000;
    // How long after a failed write of the terminal record the latest record is written again.
    static constexpr std::int64_t SAVE_RETRY_MS = 2000;

    // The billing state.
    enum AndroidBillingStatus {
        ABS_NOT_INITIALIZED = 0,
        ABS_NOT_SUPPORTED = 1,
        ABS_LOADING_PRODUCTS_DETAILS = 2,
        ABS_LOADING_PRODUCTS_FAILED = 3,
        ABS_OK = 4,
    };
    // Error number of a purchase refused because the item is owned already; it is consumed all the same.
    static constexpr int ITEM_ALREADY_OWNED = 7;

    // Build settings: the store's public key and the four product ids in pack order.
    static const std::string PublicKey;
    static const std::vector<std::string>& defaultProductIDs();

    // The first half of the start-up on the installed runtime: subscribes to the notifications, shows the
    // splash, asks the store for the marker and starts the billing side. The rest follows the store's
    // answers on the loop. The caller puts the object on the stage.
    VantorixAndroid();
    ~VantorixAndroid() override;

    // The save callback of the terminal record.
    void saveTerminalData(const std::string& data);
    // Writes the latest record again at once when its write failed; nothing otherwise.
    void saveAgain();
    // The shell's callback for notifications raised from a page; none are.
    void registerNotificationFromGame() {}
    // The shell's purchase callback: tells the user what happens and asks the store to sell the product.
    void buyProduct(const std::string& productId);
    static std::string getDescriptionErrorId(int errorNumber);

    // Subscribes to the two notification events.
    void registerNotificationsListeners();
    bool isRegisteredForNotifications() const { return true; }
    // Cancels the app's notifications and schedules the daily one; false when the service refused.
    bool registerNotifications();
    // Both notification events; the start-up calls it once without an event.
    void onNotification(const vx::NotificationEvent* event = nullptr);

    void initAndroidBilling();

    // The shell, once the start-up has built it.
    const std::shared_ptr<GameClient>& gameClient() const { return _gameClient; }
    const std::shared_ptr<ClientPreloader>& clientPreloader() const { return _clientPreloader; }
    const std::optional<std::string>& terminalData() const { return _terminalData; }
    const std::vector<std::string>& productIDs() const { return _productIDs; }
    bool isStarted() const { return _isStarted; }
    bool startedByNotification() const { return _startedByNotification; }
    // The start stopped on a store error or a damaged record; the splash shows it.
    bool startFailed() const { return _startFailed; }
    // The store failed to write the latest terminal record and has not written it since.
    bool saveFailed() const { return _saveFailed; }
    std::int64_t lastNotificationTime() const { return _lastNotificationTime; }
    AndroidBillingStatus androidBillingStatus() const { return _androidBillingStatus; }
    const std::set<std::string>& products() const { return _products; }

private:
    struct PurchaseResult {
        std::string itemId;
        bool succeeded = false;
        int errorNumber = 0;
    };

    static double displayWidth();
    static double displayHeight();

    void notificationsDataRead(const PropertiesEvent& event);
    void onNotificationsDataWritten(const PropertiesEvent& event);
    void initTerminalData();
    void terminalDataRead(const PropertiesEvent& event);
    void continueInitialization();
    void onStoreError(const PropertiesEvent& event);
    void stopStart(const std::string& reason);
    void listenToRecordWrites();
    void onRecordWritten(const PropertiesEvent& event);
    void onRecordWriteFailed(const PropertiesEvent& event);
    void stopListening(PropertiesEvent::Kind kind);

    void onReady();
    void onUnsupported();
    void onItemDetailsLoaded(const std::vector<std::string>& itemIds);
    void onItemDetailsFailed();
    void onPurchaseSuccess(const std::string& itemId);
    void onPurchaseFailed(const std::string& itemId, int errorNumber);
    void handlePurchaseResult(const PurchaseResult& result);
    void requestItemDetails();

    PropertiesHolder& _store;
    vx::EventLoop& _loop;
    vx::NotificationService* _notifications = nullptr;
    vx::BillingService* _billing = nullptr;

    std::shared_ptr<ClientPreloader> _clientPreloader;
    std::shared_ptr<GameClient> _gameClient;
    std::optional<std::string> _terminalData;
    bool _isStarted = false;
    bool _startedByNotification = false;
    bool _startFailed = false;
    std::vector<std::string> _productIDs;
    std::int64_t _lastNotificationTime = 0;

    AndroidBillingStatus _androidBillingStatus = ABS_NOT_INITIALIZED;
    std::vector<std::string> _productIdList;
    std::set<std::string> _products;
    // Results that came before the shell could credit them, in the order they came.
    std::vector<PurchaseResult> _heldPurchaseResults;

    // The store's listeners of the start-up, by event kind; 0 when not listening.
    vx::ListenerToken _storeTokens[PropertiesEvent::KIND_COUNT] = {};
    // After the start-up: the outcome of every write of the terminal record.
    vx::ListenerToken _recordWrittenToken = 0;
    vx::ListenerToken _recordFailedToken = 0;
    std::string _lastRecord;
    bool _saveFailed = false;
    vx::TimerId _saveRetryTimer = 0;
};
