// payout_check: plays paid spins of the built games through their screens and prints, per game, what was
// staked and paid against the chosen payout percentage; fails when any payout went beyond the win budget.
#include "PayoutCheck.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Also the result when a game's play stopped early with an error, not only after an overdraw.
constexpr int EXIT_OVERDRAWN = 1;
constexpr int EXIT_USAGE = 2;
constexpr int BAR_WIDTH = 40;

const char* USAGE =
    "usage: payout_check [--game ID] [--spins N] [--percentage P] [--seed S] [--gamble-rate R]\n"
    "                    [--budget U] [--win-limit U]\n"
    "  --game ID         one game (default: every game the shell has a screen for)\n"
    "  --spins N         paid spins per game (default 50000)\n"
    "  --percentage P    the payout percentage: 88, 90, 92, 94 or 96 (default 88)\n"
    "  --seed S          seed of the terminal's random source and of the player's choices (default 1)\n"
    "  --gamble-rate R   chance from 0 to 1 of doubling up at each waiting win and card (default 0.5)\n"
    "  --budget U        the win budget at the start, in units (default 50000)\n"
    "  --win-limit U     the win limit, in units, from 250000 to 2147483647 (default 250000)\n";

// Accepts the text only if the number uses all of it. For an unsigned T a minus sign is refused,
// so "--seed -1" is an error; for double, "nan" and "inf" do parse, and the caller must check the
// range.
template <class T> std::optional<T> parseNumber(const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// An empty game means all available games; options starts from the defaults of
// PayoutCheck::Options, so parse only overwrites what was given.
struct Arguments {
    std::optional<int> game;
    PayoutCheck::Options options;
};

// The arguments, or a message saying what is wrong with them.
std::optional<Arguments> parse(int argc, char** argv, std::string& problem) {
    Arguments args;
    // An option given twice takes its last value, as each one overwrites the field.
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            problem = flag + " needs a value";
            return std::nullopt;
        }
        // Steps over the value, so the loop's own step lands on the next flag. Whatever follows a
        // flag counts as its value: "--spins --seed" is refused because "--seed" is no number.
        const std::string value = argv[++i];
        if (flag == "--game") {
            args.game = parseNumber<int>(value);
            // An id that does not parse must stop here, since an empty game would otherwise run
            // all of them. Whether the shell has a screen for the id is checked in main.
            if (!args.game) {
                problem = "--game takes a game id, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (flag == "--spins") {
            auto spins = parseNumber<std::int64_t>(value);
            if (!spins || *spins < 1) {
                problem = "--spins takes a whole number of at least 1, not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.spins = *spins;
        } else if (flag == "--percentage") {
            auto percentage = parseNumber<int>(value);
            if (!percentage || !PayoutCheck::isPercentage(*percentage)) {
                problem = "--percentage takes 88, 90, 92, 94 or 96, not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.percentage = *percentage;
        } else if (flag == "--seed") {
            auto seed = parseNumber<std::uint64_t>(value);
            if (!seed) {
                problem = "--seed takes a whole number, not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.seed = *seed;
        } else if (flag == "--gamble-rate") {
            auto rate = parseNumber<double>(value);
            // Written as a negated range because "nan" parses as a double and fails both
            // comparisons; testing for below 0 or above 1 would let it through.
            if (!rate || !(*rate >= 0 && *rate <= 1)) {
                problem = "--gamble-rate takes a number from 0 to 1, not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.gambleRate = *rate;
        } else if (flag == "--budget") {
            auto budget = parseNumber<std::int64_t>(value);
            // Zero is allowed. The budget is not compared with the win limit, as a larger budget
            // is valid and the options may come in either order.
            if (!budget || *budget < 0) {
                problem = "--budget takes a whole number of units of at least 0, not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.budget = *budget;
        } else if (flag == "--win-limit") {
            auto limit = parseNumber<std::int64_t>(value);
            // Both limits are themselves accepted, and the message takes its numbers from the same
            // constants as the test.
            if (!limit || *limit < Terminal::MIN_WIN_LIMIT || *limit > Terminal::MAX_WIN_LIMIT) {
                problem = "--win-limit takes a whole number of units from " +
                          std::to_string(Terminal::MIN_WIN_LIMIT) + " to " +
                          std::to_string(Terminal::MAX_WIN_LIMIT) + ", not \"" + value + "\"";
                return std::nullopt;
            }
            args.options.winLimit = *limit;
        } else {
            problem = "unknown option " + flag;
            return std::nullopt;
        }
    }
    return args;
}

// Ten units make a credit. The division drops the rest, so 259 units show as 25.
std::string credits(std::int64_t units) {
    return std::to_string(units / 10);
}

// Needs a total above 0, which parse ensures by refusing fewer than 1 spin, and done between 0 and
// total, as both string lengths come from it. With 12500 of 50000 done, 40 * 12500 / 50000 gives
// 10 filled places, 30 dashes and 25%.
void drawBar(int gameId, std::int64_t done, std::int64_t total) {
    const int filled = static_cast<int>(BAR_WIDTH * done / total);
    // The carriage return goes back to the start of the line and no newline follows, so each call
    // draws over the last bar.
    std::printf("\rgame %-3d [%s%s] %3d%% %lld/%lld", gameId, std::string(filled, '#').c_str(),
                std::string(BAR_WIDTH - filled, '-').c_str(), static_cast<int>(100 * done / total),
                static_cast<long long>(done), static_cast<long long>(total));
    // Without a newline the text would stay in the buffer of a terminal stream, so it is pushed
    // out here.
    std::fflush(stdout);
}

void clearBar() {
    // Prints an empty string padded to 80 columns over the bar, then returns to the line start,
    // ready for the table row.
    std::printf("\r%*s\r", BAR_WIDTH + 40, "");
    std::fflush(stdout);
}

} // namespace

// Arguments are settled first, then the games are played one after another with the same options,
// each giving a table row. A failing game sets a flag and the next one still runs; the exit code
// is decided at the end.
int main(int argc, char** argv) {
    // Looked for before parsing, so help is shown even when other arguments are wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << USAGE;
            return EXIT_SUCCESS;
        }
    }
    std::string problem;
    std::optional<Arguments> args = parse(argc, argv, problem);
    if (!args) {
        std::cerr << "payout_check: " << problem << "\n" << USAGE;
        return EXIT_USAGE;
    }

    const std::vector<int> available = PayoutCheck::availableGames();
    std::vector<int> games = available;
    if (args->game) {
        // Checked before any play, so a wrong id ends with the usage code instead of a failed run.
        if (std::find(available.begin(), available.end(), *args->game) == available.end()) {
            std::cerr << "payout_check: the shell has no screen for game " << *args->game << "\n";
            return EXIT_USAGE;
        }
        games = {*args->game};
    }
    if (games.empty()) {
        std::cerr << "payout_check: the shell has no game screen yet\n";
        return EXIT_USAGE;
    }

    // Only a terminal gets the progress bar; output sent to a file or pipe stays free of carriage
    // returns.
    const bool tty = ::isatty(STDOUT_FILENO) == 1;
    std::printf(
        "%lld paid spins per game at %d per cent, seed %llu, double-up rate %.2f, budget %s, win limit "
        "%s; money in credits\n",
        static_cast<long long>(args->options.spins), args->options.percentage,
        static_cast<unsigned long long>(args->options.seed), args->options.gambleRate,
        credits(args->options.budget).c_str(), credits(args->options.winLimit).c_str());
    std::printf("%-5s %9s %12s %12s %8s %7s %8s %9s %8s %14s %9s %9s\n", "game", "spins", "staked", "paid",
                "return", "chosen", "hits", "triggers", "awards", "double-ups won", "overdraw", "spins/s");

    bool failed = false;
    std::int64_t allSpins = 0;
    double allSeconds = 0;
    std::int64_t allVirtualMs = 0;
    for (int gameId : games) {
        // A copy for each game, so that its callback carries its own id while the shared options
        // stay unchanged. The seed is the same for all games.
        PayoutCheck::Options options = args->options;
        if (tty) {
            // The id and total are captured by value, so the callback does not depend on the
            // loop's variables.
            options.onProgress = [gameId, total = options.spins](std::int64_t done) {
                drawBar(gameId, done, total);
            };
            // Shows an empty bar at once, as the first progress call comes only after some play.
            drawBar(gameId, 0, options.spins);
        }
        PayoutCheck::Report report = PayoutCheck::run(gameId, options);
        // The bar has to go before the row is printed, as both start on the same line.
        if (tty) {
            clearBar();
        }
        const std::string gambles = std::to_string(report.gamblesWon) + "/" + std::to_string(report.gambles);
        // Amounts are turned from units into credits. The overdraw is divided as a double, so 5
        // units show as 0.5 and not as 0.
        std::printf("%-5d %9lld %12s %12s %7.2f%% %6d%% %7.2f%% %8.3f%% %8lld %14s %9.1f %9.0f\n", gameId,
                    static_cast<long long>(report.spins), credits(report.staked).c_str(),
                    credits(report.paid).c_str(), report.returnToPlayer(), report.percentage,
                    report.hitFrequency(), report.triggerFrequency(),
                    static_cast<long long>(report.freeGameAwards), gambles.c_str(),
                    report.largestOverdraw / 10, report.spinsPerSecond());
        // Puts the row out before a message about the same game goes to the error stream.
        std::fflush(stdout);
        // The row above then holds the figures up to the stop, and these still count in the totals
        // below.
        if (!report.error.empty()) {
            std::fprintf(stderr, "payout_check: %s\n", report.error.c_str());
            failed = true;
        }
        // Tested apart from the error, so a game that stopped early can report both. This message
        // gives units, while the table gives credits.
        if (report.largestOverdraw > 0) {
            std::fprintf(stderr, "payout_check: game %d paid %.0f units beyond its win budget\n", gameId,
                         report.largestOverdraw);
            failed = true;
        }
        allSpins += report.spins;
        allSeconds += report.seconds;
        allVirtualMs += report.virtualMs;
    }
    // The rate is taken over all games together, not as a mean of their rates, and is 0 when no
    // time was measured. Virtual milliseconds become hours: 7,200,000 print as 2.0.
    std::printf("%lld spins in %.1f s: %.0f spins/s, %.1f hours of play on the virtual clock\n",
                static_cast<long long>(allSpins), allSeconds,
                allSeconds > 0 ? static_cast<double>(allSpins) / allSeconds : 0.0,
                static_cast<double>(allVirtualMs) / 3'600'000.0);
    return failed ? EXIT_OVERDRAWN : EXIT_SUCCESS;
}
