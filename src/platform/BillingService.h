// The platform's in-app billing: a store that loads item details, sells items and consumes them. Every answer
// is an event raised later on the loop.
#pragma once

#include "platform/Signal.h"

#include <string>
#include <vector>

namespace vx {

class BillingService {
public:
    virtual ~BillingService() = default;

    // Whether this device can bill at all.
    virtual bool isSupported() const = 0;
    virtual void create() = 0;
    // Answers with onReady or onNotSupported.
    virtual void start(const std::string& publicKey) = 0;
    // Answers with onItemsLoaded (the ids the store knows) or onItemsFailed.
    virtual void loadItems(const std::vector<std::string>& itemIds) = 0;
    // Answers with onPurchaseSucceeded or onPurchaseFailed.
    virtual void purchase(const std::string& itemId) = 0;
    // Gives up ownership of a bought item so that it can be bought again; no answer.
    virtual void consume(const std::string& itemId) = 0;

    Signal<> onReady;
    Signal<> onNotSupported;
    Signal<const std::vector<std::string>&> onItemsLoaded;
    Signal<> onItemsFailed;
    Signal<const std::string&> onPurchaseSucceeded;
    Signal<const std::string&, int> onPurchaseFailed; // item id, error number
};

} // namespace vx
