// The ladder, the starting bet and the random pool.
#include "shell/Common.h"

#include "platform/Random.h"
#include "platform/Runtime.h"

#include <cmath>
#include <cstdint>

const std::array<std::string, 3> Common::currenciesTitles{"CHP", "EUR", "RUR"};

int Common::initHalvaneBet(double credits, double lines) {
    for (auto it = halvaneBets.rbegin(); it != halvaneBets.rend(); ++it) {
        if (*it * lines * 20 <= credits) {
            return *it;
        }
    }
    return halvaneBets.front();
}

double Common::popPooled() {
    if (_pool.numbers.empty()) {
        vx::RandomSource& source = *vx::Runtime::current().random;
        _pool.numbers.resize(RAND_POOL_SIZE);
        source.fill(_pool.numbers);
        _pool.onGrid = source.onGrid();
    }
    const double value = _pool.numbers.back();
    _pool.numbers.pop_back();
    return value;
}

int Common::randRangeDrawn(int min, int max, bool plain) {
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
    if (!_pool.onGrid) {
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
    _pool.numbers.clear();
}

std::size_t Common::randomPoolSize() {
    return _pool.numbers.size();
}
