// A scripted billing service for tests: records what it was asked; a test raises the answers through the
// signals (billing.onReady.emit(), billing.onPurchaseFailed.emit("id", 7) ...).
#pragma once

#include "platform/BillingService.h"

#include <string>
#include <vector>

namespace vx {

class FakeBillingService : public BillingService {
public:
    bool isSupported() const override { return supported; }
    void create() override;
    void start(const std::string& publicKey) override;
    void loadItems(const std::vector<std::string>& itemIds) override;
    void purchase(const std::string& itemId) override;
    void consume(const std::string& itemId) override;

    bool supported = true;
    // Every call in order: "create", "start KEY", "loadItems a,b", "purchase a", "consume a".
    std::vector<std::string> calls;
};

} // namespace vx
