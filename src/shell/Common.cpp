// The ladder, the starting bet and the random pool.
#include "shell/Common.h"

#include "platform/Random.h"
#include "platform/Runtime.h"

#include <cmath>
#include <vector>

namespace {

// One pool for the whole run, shared by every caller.
std::vector<double>& randArr() {
    static std::vector<double> pool;
    return pool;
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
    const double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    return static_cast<int>(std::floor(rand(plain) * span)) + min;
}

double Common::rand(bool plain) {
    vx::RandomSource& source = *vx::Runtime::current().random;
    if (plain) {
        return source.next();
    }
    std::vector<double>& pool = randArr();
    if (pool.empty()) {
        pool.resize(RAND_POOL_SIZE);
        for (double& number : pool) {
            number = source.next();
        }
    }
    const double value = pool.back();
    pool.pop_back();
    return value;
}

void Common::resetRandomPool() {
    randArr().clear();
}

std::size_t Common::randomPoolSize() {
    return randArr().size();
}
