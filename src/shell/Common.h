// Helpers shared by the games, their records and the lobby: the bet ladder, the starting bet, plain and
// pooled random numbers, a deep copy and the currency titles.
#pragma once

#include "platform/Random.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Common {
public:
    // The bet-per-line ladder, in credits per line.
    static constexpr std::array<int, 16> halvaneBets{1,  2,  3,  4,   5,   10,  15,  20,
                                                     30, 40, 50, 100, 200, 300, 400, 500};
    // Indexed by the terminal's currency id.
    static const std::array<std::string, 3> currenciesTitles;
    // How many numbers an empty pool draws at once.
    static constexpr std::size_t RAND_POOL_SIZE = 100000;

    // The largest ladder step b with b × lines × 20 not above credits, else the first step.
    static int initHalvaneBet(double credits, double lines);

    // A whole number from min to max inclusive, unbiased, from one draw (rarely more, near a boundary of the
    // range): plain from the platform's source, else from the pool. A scripted number r gives
    // floor(r × (max − min + 1)) + min.
    static int randRange(int min, int max, bool plain = true) {
        // The common case inline: a pooled number on the grid clear of the range's rejected part, which the
        // exact path would take the same way.
        const std::uint32_t n = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1u;
        std::uint32_t number = 0;
        if (!plain && max >= min && n != 0 && _pool.onGrid && _pool.left != 0 &&
            vx::clearBelowOnGrid(_pool.numbers[_pool.left - 1], n, number)) {
            --_pool.left;
            return min + static_cast<int>(number);
        }
        return randRangeDrawn(min, max, plain);
    }

    // A run of pooled whole numbers, each as randRange(0, n − 1, false) gives it, with the pool's end kept
    // in registers and put back when the run ends: nothing else may draw from the pool while a run lives.
    class PooledRun {
    public:
        PooledRun() { load(); }
        ~PooledRun() { store(); }
        PooledRun(const PooledRun&) = delete;
        PooledRun& operator=(const PooledRun&) = delete;

        [[gnu::always_inline]] int below(int n) {
            const auto bound = static_cast<std::uint32_t>(n);
            std::uint32_t number = 0;
            if (_left != 0 && _onGrid && n >= 1 && vx::clearBelowOnGrid(_numbers[_left - 1], bound, number)) {
                --_left;
                return static_cast<int>(number);
            }
            return drawnInPool(n);
        }

    private:
        void load() {
            _numbers = _pool.numbers.get();
            _left = _pool.left;
            _onGrid = _pool.onGrid;
        }
        void store() { _pool.left = _left; }
        [[gnu::always_inline]] int drawnInPool(int n) {
            store();
            const int number = randRangeDrawn(0, n - 1, false);
            load();
            return number;
        }

        const std::uint64_t* _numbers = nullptr;
        std::size_t _left = 0;
        bool _onGrid = false;
    };

    // A run of whole numbers from the platform's source, each as randRange(0, n − 1, true) gives it. The
    // source is looked up once, and the system's own generator is drawn on a copy put back when the run
    // ends: nothing else may draw from the source while a run lives.
    class PlainRun {
    public:
        PlainRun();
        ~PlainRun();
        PlainRun(const PlainRun&) = delete;
        PlainRun& operator=(const PlainRun&) = delete;

        [[gnu::always_inline]] int below(int n) {
            if (n < 1) [[unlikely]] {
                return drawnElsewhere(n);
            }
            const auto bound = static_cast<std::uint32_t>(n);
            return static_cast<int>(_system != nullptr ? _engine.below(bound) : _source.below(bound));
        }

    private:
        int drawnElsewhere(int n);

        vx::RandomSource& _source;
        vx::SystemRandom* _system;
        vx::Xoshiro256 _engine;
    };

    // A uniform number in [0, 1): plain from the platform's source; pooled from the end of a shared pool that
    // the pooled request finding it empty refills with RAND_POOL_SIZE draws of the platform's source.
    static double rand(bool plain = true);

    // Values here are copied by value all the way down, so a plain copy is a deep copy.
    template <class T> static T clone(const T& value) { return value; }

    // For tests: empties the pool, so the next pooled request refills it.
    static void resetRandomPool();
    static std::size_t randomPoolSize();

private:
    struct Pool {
        // RAND_POOL_SIZE numbers once filled, of which the first `left` are still to serve, from the end.
        // From a source on the 2^-53 grid each is the k of its number k × 2^-53, which gives an unbiased
        // whole number with one multiply; from any other source, the number's own bits.
        std::unique_ptr<std::uint64_t[]> numbers;
        std::size_t left;
        // Whether the numbers came from a source on the grid; false at start, as static storage begins
        // zeroed.
        bool onGrid;
    };
    // One pool for the whole run, shared by every caller.
    static inline Pool _pool;

    static int randRangeDrawn(int min, int max, bool plain);
    static std::uint64_t popPooled();
    static double asNumber(std::uint64_t pooled);
};
