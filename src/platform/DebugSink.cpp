// The app's debug output on stderr.
#include "platform/DebugSink.h"

#include <cstdio>

namespace vx {

void StderrSink::write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace vx
