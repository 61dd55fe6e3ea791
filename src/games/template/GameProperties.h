// The record shape of every slot game: the state that outlives the game's screen for the run of the app.
// A game's record class (its title followed by "Properties") derives from it and passes its own starting
// losing field, which the derived constructor draws before this one draws the history cards.
#pragma once

#include "terminal/GameRecord.h"

#include <array>
#include <functional>
#include <vector>

class Terminal;

class GameProperties : public GameRecord {
public:
    static constexpr int GAMBLE_ICONS = 6;

    // The record the terminal keeps for game `id`; throws std::out_of_range when it keeps none.
    static GameProperties& of(const Terminal& terminal, int id);

    // The lines played, read and written as a number. A game whose lines are fixed pins the count, after
    // which every write leaves it as it is.
    class LineCount {
    public:
        LineCount(int count) : _count(count) {}
        LineCount(const LineCount&) = default;
        operator int() const { return _count; }
        LineCount& operator=(int count) {
            if (!_pinned) {
                _count = count;
            }
            return *this;
        }
        LineCount& operator=(const LineCount& other) { return *this = static_cast<int>(other); }
        void pin(int count) {
            _count = count;
            _pinned = true;
        }

    private:
        int _count;
        bool _pinned = false;
    };

    ~GameProperties() override = default;
    GameProperties(const GameProperties&) = delete;
    GameProperties& operator=(const GameProperties&) = delete;

    int gameId;          // written once, read by nothing
    LineCount lines = 9; // lines played: the first `lines` rows of the game's pay lines
    int betPerLine = 1;  // a step of Common::halvaneBets
    bool isTaken = true; // the current paid has been credited
    int freeGames = 0; // free games granted in the running series, 0 when none runs; 0 in games without them
    int freeGame = 0;  // free spins started in the series
    int gamble = 0;    // double-ups played on the current win, 0 to 5

    // The current win in credits; a write of a different value calls the save handler once.
    int paid() const { return _paid; }
    void setPaid(int value);

    std::vector<int> slots;                      // the last result field, cell reel × 3 + row
    std::array<int, GAMBLE_ICONS> gambleIcons{}; // the last double-up cards, newest first, each 0 to 3

protected:
    // Keeps the save handler without calling it, takes the starting field and draws the six history cards
    // from the plain random source.
    GameProperties(std::function<void()> saveHandler, int gameId, std::vector<int> startingSlots);

private:
    std::function<void()> _saveHandler;
    int _paid = 0;
};
