// The sandbox store: answers on the loop, owns bought items until they are consumed.
#include "platform/SandboxBillingService.h"

#include <algorithm>

namespace vx {

// Plays a store on the event loop: every answer goes out through later(), so listeners run from a
// timer and not inside the call that asked. start() opens the store, loadItems() makes items
// purchasable, a successful purchase() makes one owned and consume() frees it to be bought again.
// Pending timers capture this object, so their ids stay in _timers for the destructor to cancel.
SandboxBillingService::SandboxBillingService(EventLoop& loop, Mode mode, int failErrorNumber)
    : _loop(loop), _mode(mode), _failErrorNumber(failErrorNumber) {}

SandboxBillingService::~SandboxBillingService() {
    for (TimerId id : _timers) {
        _loop.cancel(id);
    }
}

void SandboxBillingService::later(std::int64_t delayMs, std::function<void()> fn) {
    // The id is known only once setTimeout returns, so the callback reads it through a shared cell
    // that is filled in afterwards.
    auto id = std::make_shared<TimerId>(0);
    *id = _loop.setTimeout(delayMs, [this, id, fn = std::move(fn)] {
        _timers.erase(*id);
        fn();
    });
    _timers.insert(*id);
}

void SandboxBillingService::fail(const std::string& itemId, int errorNumber) {
    later(0, [this, itemId, errorNumber] { onPurchaseFailed.emit(itemId, errorNumber); });
}

void SandboxBillingService::start(const std::string& publicKey) {
    // _started stays false here, so later loads and purchases are refused as well.
    if (_mode == Mode::Unsupported) {
        later(0, [this] { onNotSupported.emit(); });
        return;
    }
    _started = true;
    later(0, [this] { onReady.emit(); });
}

void SandboxBillingService::loadItems(const std::vector<std::string>& itemIds) {
    if (!_started) {
        later(0, [this] { onItemsFailed.emit(); });
        return;
    }
    std::vector<std::string> known;
    for (const auto& id : itemIds) {
        // Empty and repeated ids are dropped, keeping the first order: a, b, a gives a, b.
        if (!id.empty() && std::find(known.begin(), known.end(), id) == known.end()) {
            known.push_back(id);
            _loaded.insert(id);
        }
    }
    later(0, [this, known] { onItemsLoaded.emit(known); });
}

void SandboxBillingService::purchase(const std::string& itemId) {
    if (!_started) {
        fail(itemId, ERROR_SERVICE_UNAVAILABLE);
    } else if (_purchasing) {
        fail(itemId, ERROR_PURCHASE_IN_PROGRESS);
    } else if (_loaded.count(itemId) == 0) {
        fail(itemId, ERROR_ITEM_UNAVAILABLE);
    } else if (_owned.count(itemId) != 0) {
        fail(itemId, ERROR_ITEM_ALREADY_OWNED);
    } else {
        _purchasing = true;
        later(PURCHASE_DELAY_MS, [this, itemId] {
            // Cleared before either signal, so that a listener can start the next purchase at
            // once.
            _purchasing = false;
            if (_mode == Mode::Fail) {
                onPurchaseFailed.emit(itemId, _failErrorNumber);
                return;
            }
            _owned.insert(itemId);
            onPurchaseSucceeded.emit(itemId);
        });
    }
}

void SandboxBillingService::consume(const std::string& itemId) {
    _owned.erase(itemId);
}

} // namespace vx
