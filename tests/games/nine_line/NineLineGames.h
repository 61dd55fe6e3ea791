// The catalog's nine-line family as rows for table tests: their rules and a way to
// build their records.
#pragma once

#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotRules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Turns the catalog's NineLine entries into rows that table tests loop over: the list is built
// once, on first use, and each row borrows its game's rules and builds a record the caller owns
// whenever makeRecord is given a save callback.
struct NineLineGame {
    std::string name;
    const SlotRules& rules;
    std::function<std::unique_ptr<GameProperties>(std::function<void()>)> makeRecord;
    int recordGameId;
};

inline const std::vector<NineLineGame>& nineLineGames() {
    static const std::vector<NineLineGame> games = [] {
        std::vector<NineLineGame> rows;
        for (const GameEntry& entry : GameCatalog::all()) {
            if (entry.family != GameFamily::NineLine) {
                continue;
            }
            // The builder holds a reference to its catalog entry, so the entries have to live as
            // long as this static list.
            auto make = [&entry](std::function<void()> onSave) {
                std::unique_ptr<GameRecord> record = entry.record(std::move(onSave));
                return std::unique_ptr<GameProperties>(dynamic_cast<GameProperties*>(record.release()));
            };
            rows.push_back({entry.title, entry.rules, make, entry.recordGameId});
        }
        return rows;
    }();
    return games;
}
