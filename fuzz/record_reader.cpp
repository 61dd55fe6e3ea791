// Fuzz target: the terminal record as the store hands it back. Any text either is refused as damaged or
// reads to values within their bounds that are written back and read again unchanged.
#include "platform/EventLoop.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "terminal/PasswordHash.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct Setting {
    Setting() {
        runtime.loop = &loop;
        runtime.random = &random;
        vx::Runtime::install(&runtime);
        // Plain passwords of older records are hashed on reading; one round keeps each input fast.
        PasswordHash::setIterations(1);
    }
    vx::EventLoop loop;
    vx::SystemRandom random{1};
    vx::Runtime runtime;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setting setting;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string saved;
    auto save = [&saved](const std::string& record) { saved = record; };

    const bool damaged = Terminal::recordFault(text).has_value();
    Terminal terminal(text, save, [] {});
    check(terminal.credits() >= 0);
    check(terminal.balance >= 0 && terminal.totalIn >= 0 && terminal.totalOut >= 0);
    check(terminal.winLimit >= Terminal::MIN_WIN_LIMIT && terminal.winLimit <= Terminal::MAX_WIN_LIMIT);
    check(std::isfinite(terminal.maxWin()) && terminal.maxWin() >= 0 &&
          terminal.maxWin() <= static_cast<double>(terminal.winLimit));
    check(std::find(Terminal::PERCENTAGE.begin(), Terminal::PERCENTAGE.end(),
                    static_cast<int>(terminal.percentage)) != Terminal::PERCENTAGE.end());

    terminal.onSave();
    const std::string written = saved;
    check(!Terminal::recordFault(written));
    Terminal again(written, save, [] {});
    again.onSave();
    check(saved == written);
    if (!damaged) {
        // A sound record keeps its money as stored, within the budget's limit.
        check(again.credits() == terminal.credits() && again.balance == terminal.balance);
    }
    return 0;
}
