// The one list of the terminal's games: per game its lobby id, title, short form, the id value its record
// holds, its rules, and how its record and its screen are made. Everything that lists games reads it.
#pragma once

#include "shell/GameClient.h"
#include "shell/PageLoader.h"
#include "terminal/GameRecord.h"

#include <functional>
#include <string>
#include <vector>

class SlotRules;

// The folder a game's code lives in; tests of one family's shared design run over its rows.
enum class GameFamily { Unspecified, NineLine, Classic, AlteredReels, OddReel, FeatureBonus };

struct GameEntry {
    using ScreenFactory = std::function<PageLoader::Page(GameClient&)>;

    int id;                     // the lobby's game id
    std::string title;          // the name over the reels, also the prefix of its asset entries
    std::string shortForm;      // the prefix of its sound entries
    int recordGameId;           // the value the record's gameId holds
    const SlotRules& rules;     // the game's tables
    GameRecord::Factory record; // builds the record with the terminal's save handler
    ScreenFactory screen;       // builds the screen on the shell and completes its construction
    GameFamily family = GameFamily::Unspecified;
};

class GameCatalog {
public:
    // Every built game, in the terminal's building order of the records.
    static const std::vector<GameEntry>& all();
    // The game with the lobby id; null when none is built.
    static const GameEntry* find(int id);

    // The records of every game, in building order, as the terminal builds them.
    static GameRecordFactories records();
    // Registers every game's screen and record with the shell's page table.
    static void addTo(GameClient::Screens& screens);
};
