// The scripted billing service of tests.
#include "support/FakeBillingService.h"

namespace vx {

// Turns each request into one line of text in a shared log, in call order, and raises no signal
// itself.
void FakeBillingService::create() {
    calls.push_back("create");
}

void FakeBillingService::start(const std::string& publicKey) {
    calls.push_back("start " + publicKey);
}

void FakeBillingService::loadItems(const std::vector<std::string>& itemIds) {
    std::string joined;
    for (const auto& id : itemIds) {
        // No comma precedes the first id: a and b give "a,b", and an empty list logs "loadItems "
        // with its space.
        joined += (joined.empty() ? "" : ",") + id;
    }
    calls.push_back("loadItems " + joined);
}

void FakeBillingService::purchase(const std::string& itemId) {
    calls.push_back("purchase " + itemId);
}

void FakeBillingService::consume(const std::string& itemId) {
    calls.push_back("consume " + itemId);
}

} // namespace vx
