// The uniform random source of the app, [0, 1), which tests can script.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace vx {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform number, 0 inclusive to 1 exclusive.
    virtual double next() = 0;
};

class SystemRandom : public RandomSource {
public:
    SystemRandom();
    explicit SystemRandom(std::uint64_t seed);
    double next() override;

private:
    std::mt19937_64 _engine;
};

// Serves queued numbers first, then falls back to a seeded generator; counts every draw.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::uint64_t fallbackSeed = 1);
    void push(double value);
    void push(std::initializer_list<double> values);
    void clear();
    std::size_t queued() const { return _queue.size(); }
    std::uint64_t draws() const { return _draws; }
    double next() override;

private:
    std::deque<double> _queue;
    SystemRandom _fallback;
    std::uint64_t _draws = 0;
};

} // namespace vx
