// The ladder, the starting bet and the random pool.
#include "shell/Common.h"

#include "platform/Random.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <typeinfo>
#include <vector>

const std::array<std::string, 3> Common::currenciesTitles{"CHP", "EUR", "RUR"};

// Tries the steps from the highest down, so the first that fits is the largest. With 1000 credits
// and 5 lines, 15 would need 1500 and 10 needs exactly 1000, so the answer is 10.
int Common::initHalvaneBet(double credits, double lines) {
    for (auto it = halvaneBets.rbegin(); it != halvaneBets.rend(); ++it) {
        if (*it * lines * 20 <= credits) {
            return *it;
        }
    }
    // Reached when even the lowest step is too dear: 50 credits on 5 lines still give 1, though
    // that step asks for 100.
    return halvaneBets.front();
}

std::uint64_t Common::popPooled() {
    if (_pool.left == 0) {
        vx::RandomSource& source = *vx::Runtime::current().random;
        if (!_pool.numbers) {
            _pool.numbers = std::make_unique<std::uint64_t[]>(RAND_POOL_SIZE);
        }
        const std::span<std::uint64_t> numbers(_pool.numbers.get(), RAND_POOL_SIZE);
        // Kept with the batch, because asNumber and randRangeDrawn read the stored words by it
        // until the next refill.
        _pool.onGrid = source.onGrid();
        if (_pool.onGrid) {
            source.fillGrid(numbers);
        } else {
            std::vector<double> drawn(RAND_POOL_SIZE);
            source.fill(drawn);
            std::transform(drawn.begin(), drawn.end(), numbers.begin(),
                           [](double number) { return std::bit_cast<std::uint64_t>(number); });
        }
        _pool.left = RAND_POOL_SIZE;
    }
    // Serves from the back: a full pool gives index 99999 first and index 0 last.
    return _pool.numbers[--_pool.left];
}

// The exact type is compared, so a class derived from vx::SystemRandom is drawn through the source
// itself and not through a copied engine. For such sources the zero-seeded engine is a filler that
// below() does not touch.
Common::PlainRun::PlainRun()
    : _source(*vx::Runtime::current().random),
      _system(typeid(_source) == typeid(vx::SystemRandom) ? static_cast<vx::SystemRandom*>(&_source)
                                                          : nullptr),
      _engine(_system != nullptr ? _system->engine() : vx::Xoshiro256(std::uint64_t{0})) {}

// Without this the source would hand out the run's numbers a second time.
Common::PlainRun::~PlainRun() {
    if (_system != nullptr) {
        _system->engine() = _engine;
    }
}

// Lends the advanced engine back to the source for one ordinary draw, then copies it again so that
// the run continues after that draw. For n = 0 the result is 0.
int Common::PlainRun::drawnElsewhere(int n) {
    if (_system != nullptr) {
        _system->engine() = _engine;
    }
    const int number = randRange(0, n - 1, true);
    if (_system != nullptr) {
        _engine = _system->engine();
    }
    return number;
}

double Common::asNumber(std::uint64_t pooled) {
    return _pool.onGrid ? static_cast<double>(pooled) * 0x1.0p-53 : std::bit_cast<double>(pooled);
}

int Common::randRangeDrawn(int min, int max, bool plain) {
    // Widened before subtracting, since the whole span of int, 2^32 values, overflows both int and
    // uint32_t.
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
    // Popped before onGrid is read, because the pop may refill the pool from another kind of
    // source.
    const std::uint64_t first = popPooled();
    if (!_pool.onGrid) {
        return min + static_cast<int>(vx::scaleBelow(asNumber(first), n));
    }
    bool firstTaken = false;
    return min + static_cast<int>(vx::belowOnGridWords(
                     [&] {
                         // The word already popped is used up first; further words are popped only
                         // if the exact method asks for them.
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
    const std::uint64_t pooled = popPooled();
    return asNumber(pooled);
}

void Common::resetRandomPool() {
    // The buffer stays allocated for the next refill to overwrite.
    _pool.left = 0;
}

std::size_t Common::randomPoolSize() {
    return _pool.left;
}
