// A runtime with scripted randomness and a captured debug output for the helper and rules tests, with a way
// to script the numbers that Common's shared pool serves.
#pragma once

#include "games/template/SlotRules.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

struct ScriptedRuntime {
    vx::ScriptedRandom random;
    vx::CaptureSink debug;
    vx::Runtime runtime;

    ScriptedRuntime() {
        runtime.random = &random;
        runtime.debug = &debug;
        vx::Runtime::install(&runtime);
        Common::resetRandomPool();
    }
    ~ScriptedRuntime() {
        Common::resetRandomPool();
        vx::Runtime::install(nullptr);
    }
    ScriptedRuntime(const ScriptedRuntime&) = delete;
    ScriptedRuntime& operator=(const ScriptedRuntime&) = delete;

    // Fills the pool now so that its next pooled requests return `served` in order, then ordinary numbers.
    // The pool serves its most recently drawn number first, so the script is pushed in reverse.
    void scriptPool(const std::vector<double>& served) {
        Common::resetRandomPool();
        random.clear();
        std::mt19937_64 engine(7);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        const std::size_t fillers = Common::RAND_POOL_SIZE - served.size() - 1;
        for (std::size_t i = 0; i < fillers; ++i) {
            random.push(uniform(engine));
        }
        for (auto it = served.rbegin(); it != served.rend(); ++it) {
            random.push(*it);
        }
        random.push(0.5); // taken by the request below, which makes the fill happen here
        Common::rand(false);
    }
};

// A runtime whose platform source is a seeded generator, for rules tests that count over many draws.
struct SeededRuntime {
    explicit SeededRuntime(std::uint64_t seed) : random(seed) {
        runtime.random = &random;
        vx::Runtime::install(&runtime);
        Common::resetRandomPool();
    }
    ~SeededRuntime() {
        Common::resetRandomPool();
        vx::Runtime::install(nullptr);
    }
    SeededRuntime(const SeededRuntime&) = delete;
    SeededRuntime& operator=(const SeededRuntime&) = delete;

    vx::SystemRandom random;
    vx::Runtime runtime;
};

// Builds a field from its columns, rows 0 to 2 each.
inline SlotRules::Field fieldOf(std::initializer_list<std::array<int, SlotRules::ROWS>> columns) {
    SlotRules::Field field;
    for (const auto& c : columns) {
        field.insert(field.end(), c.begin(), c.end());
    }
    return field;
}

// The uniform number that makes randRange(0, range − 1) give index.
inline double numberForIndex(int index, int range) {
    return (index + 0.5) / range;
}

// The numbers that make drawSlots(freeGamesTotal, ...) give this field, whose columns hold three different
// symbols: per reel the symbols of rows 0, 2 and 1, then three shuffle picks of the first symbol left.
inline std::vector<double> numbersForField(const SlotRules& rules, const SlotRules::Field& field,
                                           int freeGamesTotal = 0) {
    const std::vector<int>& strip = rules.strip();
    const int range = static_cast<int>(strip.size()) - rules.stripCut(freeGamesTotal);
    auto numberFor = [&](int symbol) {
        const auto first = std::find(strip.begin(), strip.end(), symbol) - strip.begin();
        return numberForIndex(static_cast<int>(first), range);
    };
    std::vector<double> numbers;
    for (int reel = 0; reel < rules.reels(); ++reel) {
        const int* column = &field[static_cast<std::size_t>(reel * SlotRules::ROWS)];
        numbers.push_back(numberFor(column[0]));
        numbers.push_back(numberFor(column[2]));
        numbers.push_back(numberFor(column[1]));
        numbers.insert(numbers.end(), {0.0, 0.0, 0.0});
    }
    return numbers;
}
