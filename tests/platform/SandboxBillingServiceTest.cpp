// The billing stand-in: answers on the loop, ownership until consumption, and its unsupported and failing
// modes.
#include "platform/SandboxBillingService.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Writes the store's signals to one list of texts, so a test checks their order and content
// together. Answers come through the loop, so nothing shows up until a test advances it.
class SandboxBillingServiceTest : public ::testing::Test {
protected:
    test::TestRuntime rt;
    std::vector<std::string> events;

    void listen(BillingService& store) {
        store.onReady.connect([this] { events.push_back("ready"); });
        store.onNotSupported.connect([this] { events.push_back("notSupported"); });
        store.onItemsLoaded.connect([this](const std::vector<std::string>& ids) {
            std::string joined;
            for (const auto& id : ids) {
                joined += " " + id;
            }
            events.push_back("loaded" + joined);
        });
        store.onItemsFailed.connect([this] { events.push_back("itemsFailed"); });
        store.onPurchaseSucceeded.connect(
            [this](const std::string& id) { events.push_back("bought " + id); });
        store.onPurchaseFailed.connect([this](const std::string& id, int error) {
            events.push_back("failed " + id + " " + std::to_string(error));
        });
    }

    // Brings a store to the point where items can be bought. The zero advance delivers the waiting
    // answers, so tests that look at later events clear the list afterwards.
    void startAndLoad(SandboxBillingService& store) {
        store.create();
        store.start("KEY");
        store.loadItems({"vrx6000chips", "vrx15000chips", "vrx6000chips"});
        rt.loop.advance(0);
    }
};

TEST_F(SandboxBillingServiceTest, ABoughtItemIsOwnedUntilConsumed) {
    SandboxBillingService store(rt.loop);
    listen(store);
    store.start("KEY");
    EXPECT_TRUE(events.empty()); // answers come later
    // The repeated id is reported once, at its first place.
    store.loadItems({"vrx6000chips", "vrx15000chips", "vrx6000chips"});
    rt.loop.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "loaded vrx6000chips vrx15000chips"}));
    events.clear();

    store.purchase("vrx6000chips");
    // One millisecond before the purchase delay ends there must be no answer yet.
    rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS - 1);
    EXPECT_TRUE(events.empty());
    rt.loop.advance(1);
    // The item is owned now, so buying it again fails with 7. That refusal needs no purchase
    // delay: advancing by 0 delivers it.
    store.purchase("vrx6000chips");
    rt.loop.advance(0);
    // Consuming ends the ownership, which is why the third purchase goes through and the item is
    // owned again at the end.
    store.consume("vrx6000chips");
    store.purchase("vrx6000chips");
    rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS);
    EXPECT_EQ(events, (std::vector<std::string>{"bought vrx6000chips", "failed vrx6000chips 7",
                                                "bought vrx6000chips"}));
    EXPECT_TRUE(store.owns("vrx6000chips"));
}

TEST_F(SandboxBillingServiceTest, RefusesWhatAStoreWouldRefuse) {
    SandboxBillingService store(rt.loop);
    listen(store);
    // Calls made too early must not disturb the proper start below. Their own events are cleared
    // and not checked.
    store.purchase("vrx6000chips"); // before start
    store.loadItems({"vrx6000chips"});
    rt.loop.advance(0);
    startAndLoad(store);
    events.clear();
    store.purchase("unknown");
    store.purchase("vrx6000chips");
    store.purchase("vrx15000chips"); // while the first is under way
    rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS);
    // The first failure is for an id that was not loaded, the second for a purchase during
    // another. Both arrive before the success, though that purchase was asked for earlier than the
    // second.
    EXPECT_EQ(events, (std::vector<std::string>{"failed unknown 4", "failed vrx15000chips 9454",
                                                "bought vrx6000chips"}));
}

TEST_F(SandboxBillingServiceTest, ModesPlayAnUnsupportedDeviceAndAFailingStore) {
    {
        SandboxBillingService store(rt.loop, SandboxBillingService::Mode::Unsupported);
        listen(store);
        startAndLoad(store);
        store.purchase("vrx6000chips");
        rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS);
        // Without support the store is never ready, and loading and buying both answer with a
        // failure, so a caller is not left waiting.
        EXPECT_EQ(events, (std::vector<std::string>{"notSupported", "itemsFailed", "failed vrx6000chips 3"}));
    }
    events.clear();
    {
        // The last argument is the error that a failing purchase reports. Starting and loading
        // still work in this mode.
        SandboxBillingService store(rt.loop, SandboxBillingService::Mode::Fail, -1005);
        listen(store);
        startAndLoad(store);
        store.purchase("vrx6000chips");
        rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS);
        EXPECT_EQ(events, (std::vector<std::string>{"ready", "loaded vrx6000chips vrx15000chips",
                                                    "failed vrx6000chips -1005"}));
        EXPECT_FALSE(store.owns("vrx6000chips"));
    }
}

TEST_F(SandboxBillingServiceTest, AStoreGoneBeforeItsAnswerRaisesNothing) {
    {
        SandboxBillingService store(rt.loop);
        listen(store);
        startAndLoad(store);
        store.purchase("vrx6000chips");
        // Drops the ready and loaded events, so anything found later can come from the unfinished
        // purchase alone.
        events.clear();
    }
    // The store is destroyed with a purchase under way. An answer that still ran now would use a
    // dead object, so the store must withdraw it.
    rt.loop.advance(SandboxBillingService::PURCHASE_DELAY_MS);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rt.loop.pendingTimers(), 0u);
}

} // namespace
} // namespace vx
