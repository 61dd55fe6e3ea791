// The desktop stand-in for in-app billing: a store that knows every item it is asked about and approves
// purchases on the loop, or plays a device without billing or a store that fails every purchase.
#pragma once

#include "platform/BillingService.h"
#include "platform/EventLoop.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vx {

class SandboxBillingService : public BillingService {
public:
    enum class Mode { Normal, Unsupported, Fail };

    // Error numbers of the sandbox's own refusals.
    static constexpr int ERROR_SERVICE_UNAVAILABLE = 3;
    static constexpr int ERROR_ITEM_UNAVAILABLE = 4;
    static constexpr int ERROR_ITEM_ALREADY_OWNED = 7;
    static constexpr int ERROR_PURCHASE_IN_PROGRESS = 9454;
    // A purchase is answered after this long, as if the user confirmed it in the store's dialog.
    static constexpr std::int64_t PURCHASE_DELAY_MS = 1000;

    // In Fail mode every purchase fails with failErrorNumber.
    explicit SandboxBillingService(EventLoop& loop, Mode mode = Mode::Normal, int failErrorNumber = 6);
    ~SandboxBillingService() override;
    SandboxBillingService(const SandboxBillingService&) = delete;
    SandboxBillingService& operator=(const SandboxBillingService&) = delete;

    bool isSupported() const override { return true; }
    void create() override {}
    void start(const std::string& publicKey) override;
    void loadItems(const std::vector<std::string>& itemIds) override;
    void purchase(const std::string& itemId) override;
    void consume(const std::string& itemId) override;

    Mode mode() const { return _mode; }
    bool owns(const std::string& itemId) const { return _owned.count(itemId) != 0; }

private:
    void later(std::int64_t delayMs, std::function<void()> fn);
    void fail(const std::string& itemId, int errorNumber);

    EventLoop& _loop;
    Mode _mode;
    int _failErrorNumber;
    bool _started = false;
    bool _purchasing = false;
    std::set<std::string> _loaded;
    std::set<std::string> _owned;
    std::set<TimerId> _timers;
};

} // namespace vx
