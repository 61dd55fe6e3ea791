// Plays paid spins of a game through its real screen on the virtual clock, as a player at the control buttons
// would, and adds up what was staked, what was paid and whether any payout went beyond the win budget.
#pragma once

#include "terminal/Terminal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PayoutCheck {
public:
    // The terminal's stake of a fresh entry: credits under 360 give a bet of 1 per line on 9 lines.
    static constexpr std::int32_t START_CREDITS = 3000;
    // Below this many units the player moves TOP_UP units from the balance onto the credits, as the
    // add-credits page does, before the next spin.
    static constexpr std::int32_t LOW_CREDITS = 1000;
    static constexpr std::int32_t TOP_UP = 2000;
    static constexpr std::int64_t START_BALANCE = 1'000'000'000'000;
    // Virtual milliseconds per clock step while the screen is busy; the screen does the same work whatever
    // the step, so big steps only save round trips.
    static constexpr std::int64_t STEP_MS = 100;
    // A screen that accepts no code and starts no free spin for this long has hung: a long series of free
    // games runs with every code off, but each of its spins starts well within this.
    static constexpr std::int64_t STUCK_MS = 10 * 60 * 1000;

    struct Options {
        std::int64_t spins = 50000;
        int percentage = 88;
        std::uint64_t seed = 1;
        // The chance, at every waiting win and every double-up card, that the player doubles up (a colour
        // picked at random) rather than takes.
        double gambleRate = 0.5;
        // The terminal's win budget and win limit at the start, in units; a budget above the limit is held
        // but pays no more than the limit.
        std::int64_t budget = static_cast<std::int64_t>(Terminal::DEFAULT_MAX_WIN);
        std::int64_t winLimit = Terminal::MIN_WIN_LIMIT;
        // Called now and then with the paid spins played so far.
        std::function<void(std::int64_t done)> onProgress;
    };

    struct Report {
        int gameId = 0;
        std::int64_t spins = 0;          // paid spins played
        std::int64_t freeGameAwards = 0; // free-games prompts answered: awards and retriggers
        std::int64_t hits = 0;           // paid spins that paid something themselves
        std::int64_t triggers = 0;       // paid spins that awarded free games
        std::int64_t retriggers = 0;     // awards within a running series of free games
        std::int64_t freeSpins = 0;      // free spins started
        std::int64_t gambles = 0;        // double-up picks
        std::int64_t gamblesWon = 0;
        // Money in units.
        std::int64_t staked = 0;
        std::int64_t paid = 0;
        std::int64_t creditsBefore = 0;
        std::int64_t creditsAfter = 0;
        std::int64_t toppedUp = 0; // moved from the balance onto the credits
        // The most that one payout went beyond the budget it was taken from; 0 when every payout fitted.
        double largestOverdraw = 0;
        int percentage = 0;
        std::int64_t virtualMs = 0; // virtual time the play took
        double seconds = 0;         // wall time the play took
        std::int64_t savedRecords = 0;
        // Why the play stopped early; empty when every spin was played.
        std::string error;

        // Paid over staked, in per cent.
        double returnToPlayer() const;
        double spinsPerSecond() const;
        // Of the paid spins, in per cent.
        double hitFrequency() const;
        double triggerFrequency() const;
    };

    // The game ids the app's shell has a screen for, in the shell's order.
    static std::vector<int> availableGames();
    // Whether the terminal accepts this payout percentage.
    static bool isPercentage(int percentage);

    // Plays the spins on a fresh headless terminal holding START_CREDITS credits and the given percentage,
    // and ends on an idle screen with every win taken.
    static Report run(int gameId, const Options& options);
};
