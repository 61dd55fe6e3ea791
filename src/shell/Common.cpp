// The ladder, the starting bet and the random pool.
#include "shell/Common.h"

#include "platform/Random.h"
#include "platform/Runtime.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// One pool for the whole run, shared by every caller.
std::vector<double>& randArr() {
    static std::vector<double> pool;
    return pool;
}

// Whether the pool's numbers came from a source on the 2^-53 grid, which gives unbiased whole numbers.
bool poolOnGrid = false;

double popPooled() {
    std::vector<double>& pool = randArr();
    if (pool.empty()) {
        vx::RandomSource& source = *vx::Runtime::current().random;
        pool.resize(Common::RAND_POOL_SIZE);
        source.fill(pool);
        poolOnGrid = source.onGrid();
    }
    const double value = pool.back();
    pool.pop_back();
    return value;
}

} // namespace

const std::array<std::string, 3> Common::currenciesTitles{"CHP", "EUR", "RUR"};

int Common::initHalvaneBet(double credits, double lines) {
    for (auto it = halvaneBets.rbegin(); it != halvaneBets.rend(); ++it) {
        if (*it * lines * 20 <= credits) {
            return *it;
        }
    }
    return halvaneBets.front();
}

int Common::randRange(int min, int max, bool plain) {
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    if (span < 1 || span > std::int64_t{UINT32_MAX}) {
        // An empty range keeps the scaled formula's answer (min for max = min − 1) and still takes its draw,
        // as does the whole span of int, which no game asks for.
        return static_cast<int>(std::floor(rand(plain) * static_cast<double>(span))) + min;
    }
    const auto n = static_cast<std::uint32_t>(span);
    if (plain) {
        return min + static_cast<int>(vx::Runtime::current().random->below(n));
    }
    const double first = popPooled();
    if (!poolOnGrid) {
        return min + static_cast<int>(vx::scaleBelow(first, n));
    }
    bool firstTaken = false;
    return min + static_cast<int>(vx::belowOnGrid(
                     [&] {
                         if (!firstTaken) {
                             firstTaken = true;
                             return first;
                         }
                         return popPooled();
                     },
                     n));
}

double Common::rand(bool plain) {
    if (plain) {
        return vx::Runtime::current().random->next();
    }
    return popPooled();
}

void Common::resetRandomPool() {
    randArr().clear();
}

std::size_t Common::randomPoolSize() {
    return randArr().size();
}
