// Sandbox answers of the billing service, posted on the loop.
#include "frontend/SandboxBilling.h"

#include "platform/EventLoop.h"

namespace vx {

// Plays the billing store by turning each request into a signal emitted later. Start, load and
// purchase each hand a closure to answer(), which posts it on the loop, so callers never get a
// signal from inside their own call. The closure picks the signal from the behaviour fixed at
// construction.
SandboxBilling::SandboxBilling(EventLoop& loop, Behaviour behaviour, int purchaseError)
    : _loop(loop), _behaviour(behaviour), _purchaseError(purchaseError),
      _self(std::make_shared<SandboxBilling*>(this)) {}

void SandboxBilling::answer(std::function<void(SandboxBilling&)> fn) {
    // The posted task holds only a weak reference; _self dies with the service, so lock() then
    // fails and the answer is dropped.
    std::weak_ptr<SandboxBilling*> self = _self;
    _loop.post([self, fn = std::move(fn)] {
        if (auto alive = self.lock()) {
            fn(**alive);
        }
    });
}

void SandboxBilling::start(const std::string&) {
    answer([](SandboxBilling& b) {
        if (b._behaviour == Behaviour::NotSupported) {
            b.onNotSupported.emit();
        } else {
            b.onReady.emit();
        }
    });
}

void SandboxBilling::loadItems(const std::vector<std::string>& itemIds) {
    answer([itemIds](SandboxBilling& b) {
        if (b._behaviour == Behaviour::NotSupported) {
            b.onItemsFailed.emit();
        } else {
            b.onItemsLoaded.emit(itemIds);
        }
    });
}

void SandboxBilling::purchase(const std::string& itemId) {
    answer([itemId](SandboxBilling& b) {
        if (b._behaviour == Behaviour::Succeed) {
            b.onPurchaseSucceeded.emit(itemId);
        } else {
            // The configured error number is used only under FailPurchases; a purchase under
            // NotSupported fails with 3.
            b.onPurchaseFailed.emit(itemId, b._behaviour == Behaviour::FailPurchases ? b._purchaseError : 3);
        }
    });
}

} // namespace vx
