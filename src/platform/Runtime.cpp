// The one installed runtime.
#include "platform/Runtime.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

namespace {
// Keeps one process-wide pointer that install() replaces and current() dereferences, without
// owning it; code that may run with no runtime must ask installed() first, because current()
// aborts.
Runtime* installedRuntime = nullptr;
} // namespace

Runtime& Runtime::current() {
    if (installedRuntime == nullptr) {
        std::fputs("vx::Runtime::current(): no runtime is installed\n", stderr);
        std::abort();
    }
    return *installedRuntime;
}

bool Runtime::installed() {
    return installedRuntime != nullptr;
}

void Runtime::install(Runtime* runtime) {
    installedRuntime = runtime;
}

} // namespace vx
