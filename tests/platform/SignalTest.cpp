// Delivery rules of vx::Signal that every event source of the runtime relies on.
#include "platform/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Pins down what happens when a signal's listener list changes during or between emits. The
// delivery tests connect lambdas that write to a local log or counter, call emit and compare the
// record, so order and number of calls both matter. Some lambdas capture the signal by reference
// and change it while it delivers.
TEST(Signal, ListenerAddedDuringDeliveryWaitsForTheNextEvent) {
    Signal<int> signal;
    std::vector<std::string> calls;
    signal.connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        if (v == 1) {
            signal.connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
        }
    });
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Signal, ConnectingAConnectedIdentityHasNoEffect) {
    Signal<> signal;
    int calls = 0;
    int owner = 0;
    const ListenerToken a = signal.connect([&] { ++calls; }, &owner);
    // Same owner address, different callable: this one is dropped, not swapped in, so the emit
    // adds 1 and not 100.
    const ListenerToken b = signal.connect([&] { calls += 100; }, &owner);
    EXPECT_EQ(a, b);
    EXPECT_EQ(signal.size(), 1u);
    signal.emit();
    EXPECT_EQ(calls, 1);

    signal.disconnectIdentity(&owner);
    EXPECT_TRUE(signal.empty());
    // The identity is free again after its removal, so this callable does run: 1 + 10 = 11.
    signal.connect([&] { calls += 10; }, &owner);
    signal.emit();
    EXPECT_EQ(calls, 11);
}

TEST(Signal, RemovalDuringDeliveryIsSafeAndSilencesTheRemovedListener) {
    Signal<> signal;
    std::vector<std::string> calls;
    ListenerToken self = 0;
    ListenerToken later = 0;
    self = signal.connect([&] {
        calls.push_back("self");
        signal.disconnect(self);
        signal.disconnect(later);
    });
    signal.connect([&] {
        calls.push_back("middle");
        // Removes the running listener too, which leaves nothing for the second emit.
        signal.disconnectAll();
    });
    later = signal.connect([&] { calls.push_back("later"); });
    signal.emit();
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "middle"}));
    EXPECT_TRUE(signal.empty());
}

TEST(Signal, TokensAreNeverReused) {
    Signal<> signal;
    const ListenerToken a = signal.connect([] {});
    signal.disconnect(a);
    const ListenerToken b = signal.connect([] {});
    EXPECT_NE(a, b);
    EXPECT_FALSE(signal.isConnected(a));
    EXPECT_TRUE(signal.isConnected(b));
    signal.disconnect(a); // unknown now: harmless
    EXPECT_TRUE(signal.isConnected(b));
}

} // namespace
} // namespace vx
