// The uniform random source of the app, [0, 1) and whole numbers below a bound, which tests can script.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>

namespace vx {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform number, 0 inclusive to 1 exclusive.
    virtual double next() = 0;
    // A whole number from 0 to n − 1 (n at least 1), one draw: floor(next() × n) unless the source has an
    // unbiased range of its own.
    virtual std::uint32_t below(std::uint32_t n);
    // Fills `out` with successive next() numbers; one call for a whole pool.
    virtual void fill(std::span<double> out);
    // Fills `out` with the k of successive next() numbers k × 2^-53, for a source on the grid: a pool of
    // whole numbers, which then give whole numbers in a range with no conversion.
    virtual void fillGrid(std::span<std::uint64_t> out);
    // Whether every next() is k × 2^-53 with k uniform over 53 bits, so that a stored number still gives an
    // unbiased whole number through belowOnGrid.
    virtual bool onGrid() const { return false; }
};

// floor(unit × n), never n itself.
std::uint32_t scaleBelow(double unit, std::uint32_t n);

// The low 53 bits of a number's k, where k × 2^-53 is the number.
inline constexpr std::uint64_t GRID_MASK = (std::uint64_t{1} << 53) - 1;

// An unbiased whole number below n from the k of numbers k × 2^-53: `draw` gives the next k and is called
// again only for the rare rejected one (fewer than n in 2^53).
template <class Draw> std::uint32_t belowOnGridWords(Draw&& draw, std::uint32_t n) {
    for (;;) {
        const unsigned __int128 m = static_cast<unsigned __int128>(draw()) * n;
        const std::uint64_t low = static_cast<std::uint64_t>(m) & GRID_MASK;
        // The rejected low parts lie below 2^53 mod n, itself below n: only then is the division needed.
        if (low >= n || low >= (std::uint64_t{1} << 53) % n) {
            return static_cast<std::uint32_t>(m >> 53);
        }
    }
}

// The common case of the above without a loop: the whole number below n from the word k when k lies clear of
// the rejected part (as the exact path would take it), else false and the exact path decides.
[[gnu::always_inline]] inline bool clearBelowOnGrid(std::uint64_t k, std::uint32_t n, std::uint32_t& out) {
    // Below 2^11 the product of the 53-bit k fits a 64-bit word: one plain multiply, no wide one.
    if (n <= (std::uint32_t{1} << 11)) {
        const std::uint64_t m = k * n;
        out = static_cast<std::uint32_t>(m >> 53);
        return (m & GRID_MASK) >= n;
    }
    const unsigned __int128 m = static_cast<unsigned __int128>(k) * n;
    out = static_cast<std::uint32_t>(m >> 53);
    return (static_cast<std::uint64_t>(m) & GRID_MASK) >= n;
}

// The same from the numbers themselves: `draw` gives the next number on the 2^-53 grid.
template <class Draw> std::uint32_t belowOnGrid(Draw&& draw, std::uint32_t n) {
    return belowOnGridWords([&] { return static_cast<std::uint64_t>(draw() * 0x1.0p53); }, n);
}

// Lemire's multiply-and-shift range on 32-bit words from `draw`: unbiased, with a division and a further
// word only in the rare case near a boundary (fewer than n in 2^32).
template <class Draw> [[gnu::always_inline]] inline std::uint32_t lemireBelow(Draw&& draw, std::uint32_t n) {
    std::uint64_t m = static_cast<std::uint64_t>(draw()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) [[unlikely]] {
        const std::uint32_t limit = static_cast<std::uint32_t>(-n) % n;
        while (low < limit) {
            m = static_cast<std::uint64_t>(draw()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// xoshiro256**: 256 bits of state, period 2^256 − 1, passes the usual statistical batteries, a handful of
// instructions per number. Seeds are spread over the state by splitmix64, so any seed (0 too) is sound.
class Xoshiro256 {
public:
    explicit Xoshiro256(std::uint64_t seed);
    Xoshiro256(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

    std::uint64_t operator()() {
        const std::uint64_t result = rotl(_s[1] * 5, 7) * 9;
        const std::uint64_t t = _s[1] << 17;
        _s[2] ^= _s[0];
        _s[3] ^= _s[1];
        _s[1] ^= _s[2];
        _s[0] ^= _s[3];
        _s[2] ^= t;
        _s[3] = rotl(_s[3], 45);
        return result;
    }

    std::uint32_t below(std::uint32_t n) {
        return lemireBelow([this] { return static_cast<std::uint32_t>((*this)() >> 32); }, n);
    }

    // 53 random bits, the k of unit()'s k × 2^-53.
    std::uint64_t gridWord() { return (*this)() >> 11; }
    // 53 random bits scaled below 1, so the result can never round up to 1.
    double unit() { return static_cast<double>(gridWord()) * 0x1.0p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t _s[4];
};

class SystemRandom final : public RandomSource {
public:
    SystemRandom(); // seeded from the system's entropy
    explicit SystemRandom(std::uint64_t seed);
    double next() override { return _engine.unit(); }
    std::uint32_t below(std::uint32_t n) override { return _engine.below(n); }
    void fill(std::span<double> out) override;
    void fillGrid(std::span<std::uint64_t> out) override;
    bool onGrid() const override { return true; }
    // The generator itself, for a caller that draws a run of numbers on a copy in its registers and puts the
    // copy back before anything else draws.
    Xoshiro256& engine() { return _engine; }

private:
    explicit SystemRandom(const Xoshiro256& engine) : _engine(engine) {}
    Xoshiro256 _engine;
};

// Serves queued numbers first, then falls back to a seeded generator; counts every draw. A queued number
// gives floor(number × n) as a whole number, so scripts read the same either way.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::uint64_t fallbackSeed = 1);
    void push(double value);
    void push(std::initializer_list<double> values);
    void clear();
    std::size_t queued() const { return _queue.size(); }
    std::uint64_t draws() const { return _draws; }
    double next() override;
    std::uint32_t below(std::uint32_t n) override;

private:
    std::deque<double> _queue;
    SystemRandom _fallback;
    std::uint64_t _draws = 0;
};

} // namespace vx
