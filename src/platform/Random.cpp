// The system's uniform source and the scripted one that tests fill.
#include "platform/Random.h"

#include <stdexcept>
#include <string>

namespace vx {

namespace {

// 53 random bits scaled below 1, so the result can never round up to 1.
double toUnit(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

} // namespace

SystemRandom::SystemRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    _engine.seed(seed);
}

SystemRandom::SystemRandom(std::uint64_t seed) : _engine(seed) {}

double SystemRandom::next() {
    return toUnit(_engine());
}

ScriptedRandom::ScriptedRandom(std::uint64_t fallbackSeed) : _fallback(fallbackSeed) {}

void ScriptedRandom::push(double value) {
    // A scripted 1 or a negative number would reach code that relies on [0, 1) and fail far from the cause.
    if (!(value >= 0.0 && value < 1.0)) {
        throw std::invalid_argument("ScriptedRandom: " + std::to_string(value) + " is outside [0, 1)");
    }
    _queue.push_back(value);
}

void ScriptedRandom::push(std::initializer_list<double> values) {
    for (double v : values) {
        push(v);
    }
}

void ScriptedRandom::clear() {
    _queue.clear();
}

double ScriptedRandom::next() {
    ++_draws;
    if (_queue.empty()) {
        return _fallback.next();
    }
    const double v = _queue.front();
    _queue.pop_front();
    return v;
}

} // namespace vx
