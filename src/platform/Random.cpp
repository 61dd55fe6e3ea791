// The system's uniform source and the scripted one that tests fill.
#include "platform/Random.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace vx {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

std::uint64_t entropy64(std::random_device& device) {
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

} // namespace

std::uint32_t RandomSource::below(std::uint32_t n) {
    return scaleBelow(next(), n);
}

void RandomSource::fill(std::span<double> out) {
    for (double& number : out) {
        number = next();
    }
}

void RandomSource::fillGrid(std::span<std::uint64_t> out) {
    for (std::uint64_t& word : out) {
        word = static_cast<std::uint64_t>(next() * 0x1.0p53);
    }
}

std::uint32_t scaleBelow(double unit, std::uint32_t n) {
    const auto k = static_cast<std::uint32_t>(std::floor(unit * static_cast<double>(n)));
    return k < n ? k : n - 1;
}

Xoshiro256::Xoshiro256(std::uint64_t seed) {
    for (std::uint64_t& word : _s) {
        word = splitmix64(seed);
    }
}

Xoshiro256::Xoshiro256(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) : _s{a, b, c, d} {
    // The all-zero state is the one the generator never leaves.
    if ((a | b | c | d) == 0) {
        std::uint64_t seed = 0;
        for (std::uint64_t& word : _s) {
            word = splitmix64(seed);
        }
    }
}

SystemRandom::SystemRandom()
    : SystemRandom([] {
          std::random_device device;
          return Xoshiro256(entropy64(device), entropy64(device), entropy64(device), entropy64(device));
      }()) {}

SystemRandom::SystemRandom(std::uint64_t seed) : _engine(seed) {}

void SystemRandom::fill(std::span<double> out) {
    for (double& number : out) {
        number = _engine.unit();
    }
}

void SystemRandom::fillGrid(std::span<std::uint64_t> out) {
    // On a copy, so that the state stays in registers: the words written could otherwise be the state.
    Xoshiro256 engine = _engine;
    for (std::uint64_t& word : out) {
        word = engine.gridWord();
    }
    _engine = engine;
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

std::uint32_t ScriptedRandom::below(std::uint32_t n) {
    if (_queue.empty()) {
        ++_draws;
        return _fallback.below(n);
    }
    return scaleBelow(next(), n);
}

} // namespace vx
