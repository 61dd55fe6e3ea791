// Helpers shared by the games, their records and the lobby: the bet ladder, the starting bet, plain and
// pooled random numbers, a deep copy and the currency titles.
#pragma once

#include <array>
#include <cstddef>
#include <string>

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
    static int randRange(int min, int max, bool plain = true);

    // A uniform number in [0, 1): plain from the platform's source; pooled from the end of a shared pool that
    // the pooled request finding it empty refills with RAND_POOL_SIZE draws of the platform's source.
    static double rand(bool plain = true);

    // Values here are copied by value all the way down, so a plain copy is a deep copy.
    template <class T> static T clone(const T& value) { return value; }

    // For tests: empties the pool, so the next pooled request refills it.
    static void resetRandomPool();
    static std::size_t randomPoolSize();
};
