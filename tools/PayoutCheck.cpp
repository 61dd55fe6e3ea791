// The payout check's player: reads what the screen accepts from the control codes it enables, presses like
// a player, moves the clock in big steps while the screen is busy, and books every change of the credits.
#include "PayoutCheck.h"

#include "HeadlessTerminal.h"
#include "games/template/GameProperties.h"
#include "shell/InputInterface.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

constexpr int CODES = 20;
constexpr int CODE_RED = 2;
constexpr int CODE_BLACK = 6;
constexpr int CODE_INFO = 1;
constexpr int CODE_START = 7;
constexpr int CODE_GAMBLE = 8;
constexpr std::int64_t PROGRESS_EVERY = 1000;

// What the screen waits for, told by the codes it enables: each game status has its own mask.
enum class Screen { Busy, Idle, Win, Gamble, FreeGames, Info, Other };

Screen classify(const InputInterface& input) {
    if (input.isCtrlBlocked()) {
        return Screen::Busy;
    }
    int enabled = 0;
    for (int code = 0; code < CODES; ++code) {
        enabled += input.isCodeEnabled(code) ? 1 : 0;
    }
    auto on = [&input](int code) { return input.isCodeEnabled(code); };
    if (enabled == 0) {
        return Screen::Busy;
    }
    if (enabled == CODES) {
        return Screen::FreeGames;
    }
    if (on(0) && on(CODE_START) && on(CODE_START + 10)) {
        return Screen::Idle;
    }
    if (enabled == 2 && on(CODE_START) && on(CODE_GAMBLE)) {
        return Screen::Win;
    }
    if (enabled == 3 && on(CODE_RED) && on(CODE_BLACK) && on(CODE_START)) {
        return Screen::Gamble;
    }
    if (enabled == 1 && on(CODE_INFO)) {
        return Screen::Info;
    }
    return Screen::Other;
}

HeadlessTerminal::Options terminalOptions(const PayoutCheck::Options& options) {
    HeadlessTerminal::Options terminal;
    terminal.seed = options.seed;
    terminal.terminalData =
        HeadlessTerminal::storedRecord(PayoutCheck::START_CREDITS, PayoutCheck::START_BALANCE,
                                       options.percentage, options.budget, options.winLimit);
    return terminal;
}

const char* describe(Screen screen) {
    switch (screen) {
    case Screen::Busy:
        return "busy";
    case Screen::Idle:
        return "idle";
    case Screen::Win:
        return "with a win to take or double";
    case Screen::Gamble:
        return "for a double-up card";
    case Screen::FreeGames:
        return "for a code to start free games";
    case Screen::Info:
        return "on a pay-table page";
    case Screen::Other:
        break;
    }
    return "with an enable mask of no known status";
}

// The player's side of one run: the terminal, the dice of its choices and the books.
class Player {
public:
    Player(int gameId, const PayoutCheck::Options& options, PayoutCheck::Report& report)
        : _options(options), _report(report), _terminal(terminalOptions(options)),
          _dice(options.seed ^ 0x9e3779b97f4a7c15ULL) {
        _report.gameId = gameId;
    }

    void play() {
        GameClient& shell = _terminal.shell();
        Terminal& terminal = shell.terminal();
        _report.percentage = static_cast<int>(terminal.percentage);
        _report.creditsBefore = terminal.credits();
        _credits = terminal.credits();
        if (!shell.hasGameScreen(_report.gameId)) {
            _report.error = "the shell has no screen for game " + std::to_string(_report.gameId);
            return;
        }
        shell.initGame(_report.gameId);
        _terminal.loop().runPending();
        if (shell.currentPage() != GameClient::PAGES_GAME || !shell.pageLoader().current_mc() ||
            terminal.gameId != _report.gameId) {
            _report.error = "game " + std::to_string(_report.gameId) + " did not open";
            return;
        }
        _record = dynamic_cast<const GameProperties*>(terminal.record(_report.gameId));
        const std::int64_t startMs = _terminal.loop().now();
        std::int64_t quietSince = startMs;
        while (_report.error.empty()) {
            const Screen screen = classify(shell.inputInterface());
            if (screen != Screen::Busy && screen != Screen::Other) {
                settlePick(screen);
                settleSpin();
            }
            if (screen == Screen::Idle && _report.spins >= _options.spins) {
                break;
            }
            // A press counts when the screen then waits for something else; one it ignores lets the clock
            // move on, so that a screen which takes no code at all is found out.
            if (act(screen) && classify(shell.inputInterface()) != screen) {
                quietSince = _terminal.loop().now();
                continue;
            }
            _terminal.loop().advance(PayoutCheck::STEP_MS);
            book(false);
            if (watchFreeGames()) {
                quietSince = _terminal.loop().now();
            }
            if (_terminal.loop().now() - quietSince > PayoutCheck::STUCK_MS) {
                _report.error = "the screen of game " + std::to_string(_report.gameId) +
                                " took no code and started no free spin for " +
                                std::to_string(PayoutCheck::STUCK_MS / 1000) + " s after " +
                                std::to_string(_report.spins) + " spins, waiting " + describe(screen);
            }
        }
        _report.virtualMs = _terminal.loop().now() - startMs;
        _report.creditsAfter = terminal.credits();
        _report.savedRecords = _terminal.savedRecords();
    }

private:
    // One press for the screen as it stands; false when it waits for no code.
    bool act(Screen screen) {
        InputInterface& input = _terminal.shell().inputInterface();
        switch (screen) {
        case Screen::Idle:
            spin();
            return true;
        case Screen::Win:
            input.ctrlInput(doubleUp() ? CODE_GAMBLE : CODE_START);
            break;
        case Screen::Gamble:
            if (doubleUp()) {
                ++_report.gambles;
                _pickPending = true;
                _creditsAtPick = _credits;
                input.ctrlInput(std::bernoulli_distribution(0.5)(_dice) ? CODE_RED : CODE_BLACK);
            } else {
                input.ctrlInput(CODE_START);
            }
            break;
        case Screen::FreeGames:
            ++_report.freeGameAwards;
            input.ctrlInput(CODE_START);
            break;
        case Screen::Info:
            input.ctrlInput(CODE_INFO);
            break;
        case Screen::Busy:
        case Screen::Other:
            return false;
        }
        book(false);
        watchFreeGames();
        return true;
    }

    // The paid spin just started has landed once the screen waits for a code: what it paid is the
    // record's win before any take or double-up, and a series running now was awarded by it.
    void settleSpin() {
        if (!_spinOpen || !_record) {
            return;
        }
        _spinOpen = false;
        watchFreeGames();
        _report.hits += _record->paid() > 0 ? 1 : 0;
        _report.triggers += _triggered ? 1 : 0;
        _triggered = false;
    }

    // Follows the record's series of free games; true when a free spin started since the last look.
    bool watchFreeGames() {
        if (!_record) {
            return false;
        }
        if (_record->freeGames > _freeGames) {
            if (_freeGames == 0) {
                _triggered = true;
            } else {
                ++_report.retriggers;
            }
        }
        const bool started = _record->freeGame > _freeGame;
        _report.freeSpins += started ? _record->freeGame - _freeGame : 0;
        _freeGames = _record->freeGames;
        _freeGame = _record->freeGame;
        return started;
    }

    void spin() {
        Terminal& terminal = _terminal.shell().terminal();
        if (terminal.credits() < PayoutCheck::LOW_CREDITS) {
            topUp();
        }
        _terminal.shell().inputInterface().ctrlInput(CODE_START);
        // A game may start its spin on the loop's next turn, at the same moment.
        _terminal.loop().runPending();
        if (terminal.credits() >= _credits) {
            _report.error = "code 7 did not start a paid spin of game " + std::to_string(_report.gameId) +
                            " after " + std::to_string(_report.spins) + " spins";
            return;
        }
        ++_report.spins;
        _spinOpen = true;
        book(true);
        if (_options.onProgress && _report.spins % PROGRESS_EVERY == 0) {
            _options.onProgress(_report.spins);
        }
    }

    // What the add-credits page does with chips from the balance.
    void topUp() {
        Terminal& terminal = _terminal.shell().terminal();
        terminal.balance -= PayoutCheck::TOP_UP;
        terminal.totalIn += PayoutCheck::TOP_UP;
        terminal.setCredits(terminal.credits() + PayoutCheck::TOP_UP);
        _terminal.shell().showCredits();
        _report.toppedUp += PayoutCheck::TOP_UP;
        _credits = terminal.credits();
    }

    // Books the change of the credits since the last look: a fall is the stake of the spin just started,
    // a rise a win taken, which must fit in the budget it came out of.
    void book(bool spinStarted) {
        const Terminal& terminal = _terminal.shell().terminal();
        const std::int64_t delta = static_cast<std::int64_t>(terminal.credits()) - _credits;
        _credits = terminal.credits();
        if (spinStarted) {
            _report.staked -= delta;
            return;
        }
        if (delta < 0) {
            _report.error = "credits fell by " + std::to_string(-delta) + " units outside a spin start";
            return;
        }
        if (delta > 0) {
            _report.paid += delta;
            _report.largestOverdraw = std::max(_report.largestOverdraw, -terminal.maxWin());
        }
    }

    // A pick is settled once the screen waits again: another card means it was won, an idle screen that
    // took a win means the fifth pick was won, an idle screen without one means it was lost.
    void settlePick(Screen screen) {
        if (!_pickPending) {
            return;
        }
        _pickPending = false;
        if (screen == Screen::Gamble || _credits > _creditsAtPick) {
            ++_report.gamblesWon;
        }
    }

    bool doubleUp() { return std::uniform_real_distribution<double>(0, 1)(_dice) < _options.gambleRate; }

    const PayoutCheck::Options& _options;
    PayoutCheck::Report& _report;
    HeadlessTerminal _terminal;
    std::mt19937_64 _dice;
    std::int64_t _credits = 0;
    bool _pickPending = false;
    std::int64_t _creditsAtPick = 0;
    // The game's record and what was last seen of its series of free games.
    const GameProperties* _record = nullptr;
    int _freeGames = 0;
    int _freeGame = 0;
    bool _spinOpen = false;
    bool _triggered = false;
};

} // namespace

double PayoutCheck::Report::returnToPlayer() const {
    return staked > 0 ? 100.0 * static_cast<double>(paid) / static_cast<double>(staked) : 0;
}

double PayoutCheck::Report::hitFrequency() const {
    return spins > 0 ? 100.0 * static_cast<double>(hits) / static_cast<double>(spins) : 0;
}

double PayoutCheck::Report::triggerFrequency() const {
    return spins > 0 ? 100.0 * static_cast<double>(triggers) / static_cast<double>(spins) : 0;
}

double PayoutCheck::Report::spinsPerSecond() const {
    return seconds > 0 ? static_cast<double>(spins) / seconds : 0;
}

std::vector<int> PayoutCheck::availableGames() {
    HeadlessTerminal terminal(HeadlessTerminal::Options{});
    std::vector<int> ids;
    for (int id : terminal.shell().gamesIds()) {
        if (terminal.shell().hasGameScreen(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

bool PayoutCheck::isPercentage(int percentage) {
    return std::find(Terminal::PERCENTAGE.begin(), Terminal::PERCENTAGE.end(), percentage) !=
           Terminal::PERCENTAGE.end();
}

PayoutCheck::Report PayoutCheck::run(int gameId, const Options& options) {
    Report report;
    const auto start = std::chrono::steady_clock::now();
    {
        Player player(gameId, options, report);
        player.play();
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}
