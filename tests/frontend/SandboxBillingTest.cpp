// The sandbox store answers later on the loop, as the command line chose.
#include "frontend/SandboxBilling.h"
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Behaviour = vx::SandboxBilling::Behaviour;

// Signals are recorded as strings in arrival order, so one vector comparison checks both which
// answers a behaviour gives and their sequence. The calls are made back to back and only queue
// work; nothing may reach the handlers until runPending turns the loop. The table test runs this
// for each behaviour, while the last test destroys the billing object between the call and the
// loop's turn.
std::vector<std::string> session(vx::EventLoop& loop, vx::SandboxBilling& billing) {
    std::vector<std::string> events;
    billing.onReady.connect([&] { events.push_back("ready"); });
    billing.onNotSupported.connect([&] { events.push_back("not supported"); });
    billing.onItemsLoaded.connect([&](const std::vector<std::string>& ids) {
        events.push_back("loaded " + std::to_string(ids.size()));
    });
    billing.onItemsFailed.connect([&] { events.push_back("items failed"); });
    billing.onPurchaseSucceeded.connect([&](const std::string& id) { events.push_back("bought " + id); });
    billing.onPurchaseFailed.connect([&](const std::string& id, int error) {
        events.push_back("failed " + id + " " + std::to_string(error));
    });
    billing.create();
    billing.start("KEY");
    billing.loadItems({"vrx6000chips", "vrx15000chips"});
    billing.purchase("vrx6000chips");
    billing.consume("vrx6000chips");
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns a vector.
    EXPECT_TRUE(events.empty()) << "answers never come inside the call";
    loop.runPending();
    return events;
}

TEST(SandboxBilling, AnswersAsItsBehaviourSays) {
    struct Row {
        Behaviour behaviour;
        // Shows up in the expected events only for FailPurchases; the NotSupported row passes 0
        // and still expects error 3.
        int error;
        std::vector<std::string> events;
    } rows[] = {
        {Behaviour::Succeed, 0, {"ready", "loaded 2", "bought vrx6000chips"}},
        {Behaviour::NotSupported, 0, {"not supported", "items failed", "failed vrx6000chips 3"}},
        {Behaviour::FailPurchases, -1005, {"ready", "loaded 2", "failed vrx6000chips -1005"}},
    };
    for (const Row& r : rows) {
        // A fresh loop per row keeps answers from leaking into the next one, and being declared
        // before billing it is destroyed after it.
        vx::EventLoop loop;
        vx::SandboxBilling billing(loop, r.behaviour, r.error);
        EXPECT_EQ(session(loop, billing), r.events) << static_cast<int>(r.behaviour);
    }
}

TEST(SandboxBilling, NoAnswerArrivesAfterTheServiceIsGone) {
    vx::EventLoop loop;
    auto billing = std::make_unique<vx::SandboxBilling>(loop, Behaviour::Succeed);
    bool ready = false;
    billing->onReady.connect([&] { ready = true; });
    billing->start("KEY");
    billing.reset();
    loop.runPending();
    EXPECT_FALSE(ready);
}

} // namespace
