// Helpers shared by the games, their records and the lobby: the bet ladder, the starting bet, plain and
// pooled random numbers, a deep copy and the currency titles.
#pragma once

#include "platform/Random.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
        if (!plain && max >= min && n != 0 && _pool.onGrid && !_pool.numbers.empty()) {
            const auto k = static_cast<std::uint64_t>(_pool.numbers.back() * 0x1.0p53);
            const unsigned __int128 m = static_cast<unsigned __int128>(k) * n;
            if ((static_cast<std::uint64_t>(m) & ((std::uint64_t{1} << 53) - 1)) >= n) {
                _pool.numbers.pop_back();
                return min + static_cast<int>(static_cast<std::uint32_t>(m >> 53));
            }
        }
        return randRangeDrawn(min, max, plain);
    }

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
        std::vector<double> numbers;
        // Whether the numbers came from a source on the 2^-53 grid, which gives unbiased whole numbers;
        // false at start, as static storage begins zeroed.
        bool onGrid;
    };
    // One pool for the whole run, shared by every caller.
    static inline Pool _pool;

    static int randRangeDrawn(int min, int max, bool plain);
    static double popPooled();
};
