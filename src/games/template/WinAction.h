// One step of a spin's win presentation: what pays, how much, and which cells take part.
#pragma once

#include <map>
#include <string>
#include <vector>

struct WinAction {
    static constexpr const char* LINE = "line";
    static constexpr const char* SCATTER = "scatter";
    // A full field of one symbol that pays its lines once more.
    static constexpr const char* FIELD = "field";
    // Free games won by scatters that pay nothing: shown with no amount and no sound, for no time.
    static constexpr const char* BONUS = "bonus";

    // "line" or "scatter"; games add kinds of their own (a field bonus, a multiplier step, ...) and show
    // them by overriding the game's showWinAction and hideWinAction.
    std::string type;
    int line = 0;           // the line number from 1; line actions only
    int win = 0;            // in credits, the free-games multiplier included
    int slot = -1;          // the paying symbol; line actions only
    int slots = 0;          // the run length of a line, the number of scatters
    std::vector<int> cells; // the winning cells, index reel × rows + row
    // Values of the kinds that games add, by key.
    std::map<std::string, int> extra;

    bool isLine() const { return type == LINE; }
    bool isScatter() const { return type == SCATTER; }
    bool isField() const { return type == FIELD; }
    bool isBonus() const { return type == BONUS; }
};
