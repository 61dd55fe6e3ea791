// Where debug trace lines go: stderr in the app, a list that tests can read.
#pragma once

#include <string>
#include <vector>

namespace vx {

class DebugSink {
public:
    virtual ~DebugSink() = default;
    virtual void write(const std::string& line) = 0;
};

class StderrSink : public DebugSink {
public:
    void write(const std::string& line) override;
};

class CaptureSink : public DebugSink {
public:
    void write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

} // namespace vx
