// The billing service of the desktop runtime: a sandbox store that answers on the loop as told on the command
// line (purchases succeed, billing not supported, or purchases fail with an error number).
#pragma once

#include "platform/BillingService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class EventLoop;

class SandboxBilling : public BillingService {
public:
    enum class Behaviour {
        Succeed,       // ready, every requested item is known, every purchase succeeds
        NotSupported,  // start answers that billing is not supported
        FailPurchases, // ready and items known, but every purchase fails with the error number
    };

    // The loop must outlive the service.
    SandboxBilling(EventLoop& loop, Behaviour behaviour, int purchaseError = 0);

    bool isSupported() const override { return true; }
    void create() override {}
    void start(const std::string& publicKey) override;
    void loadItems(const std::vector<std::string>& itemIds) override;
    void purchase(const std::string& itemId) override;
    void consume(const std::string& itemId) override {}

private:
    // Answers come later on the loop, as a store's do; none arrives once the service is gone.
    void answer(std::function<void(SandboxBilling&)> fn);

    EventLoop& _loop;
    Behaviour _behaviour;
    int _purchaseError;
    std::shared_ptr<SandboxBilling*> _self;
};

} // namespace vx
