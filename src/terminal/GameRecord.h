// What the terminal knows of a game's record: that it owns it for the run. The record's fields belong to the
// game template; the terminal only builds the records, in order, and hands them out by game id.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GameRecord {
public:
    using SaveHandler = std::function<void()>;
    // Builds one game's record with the terminal's save handler.
    using Factory = std::function<std::unique_ptr<GameRecord>(SaveHandler)>;

    virtual ~GameRecord() = default;

protected:
    GameRecord() = default;
};

// The records a terminal builds, in building order, each under its game id.
using GameRecordFactories = std::vector<std::pair<int, GameRecord::Factory>>;
