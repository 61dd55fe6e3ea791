// crash_test: runs the program on a scripted run of play, kills it (SIGKILL) at random moments and checks
// after each kill that the store file is sound and that its money follows from whole spins and takes.
#include "CrashTest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Returned both when a killed run fails its check and when the unkilled reference run does not
// balance.
constexpr int EXIT_MISMATCH = 1;
// Covers more than bad arguments: a missing program, a set-up run that fails or leaves no readable
// record, and a failed reference run end with this code too.
constexpr int EXIT_USAGE = 2;

const char* USAGE = "usage: crash_test [--program PATH] [--kills N] [--jobs J] [--spins S] [--seed S]\n"
                    "  --program PATH   the terminal program (default: vantorix beside this tool)\n"
                    "  --kills N        runs killed at a random moment (default 1000)\n"
                    "  --jobs J         runs at the same time (default 4)\n"
                    "  --spins S        presses of the start button in each run (default 40)\n"
                    "  --seed S         seed of the kill moments (default: from the clock)\n";

struct Arguments {
    std::filesystem::path program;
    int kills = 1000;
    int jobs = 4;
    int spins = 40;
    std::uint64_t seed = 0;
};

// The whole text must be the number: "40" parses, while "40x" stops before the x and gives
// nothing, as do an empty text and a value too large for T.
template <class T> std::optional<T> parseNumber(const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments args;
    // The default path is taken from the running executable, so it does not depend on the
    // directory the tool is called from.
    args.program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vantorix";
    args.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Arguments are read as name and value pairs, so i steps by two; a name without a value is
    // left for the check after the loop.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        // Parsed for each option, also for --program, where a path simply gives an empty n that is
        // not used. The numeric branches test n before reading it, so text that is no number falls
        // through to the refusal.
        std::optional<long long> n = parseNumber<long long>(value);
        if (name == "--program") {
            args.program = value;
        } else if (name == "--kills" && n && *n > 0) {
            args.kills = static_cast<int>(*n);
        } else if (name == "--jobs" && n && *n > 0 && *n <= 64) {
            args.jobs = static_cast<int>(*n);
        } else if (name == "--spins" && n && *n > 0 && *n <= 100000) {
            args.spins = static_cast<int>(*n);
        } else if (name == "--seed" && n) {
            args.seed = static_cast<std::uint64_t>(*n);
        } else {
            return std::nullopt;
        }
    }
    // argc counts the program name, so complete pairs make it odd. A lone "--kills" gives argc 2:
    // the loop does not run and the call is refused here.
    if (argc % 2 == 0) {
        return std::nullopt;
    }
    return args;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // run is started on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Starts the program offscreen on the data directory; its output goes to a log file there.
pid_t start(const Arguments& args, const std::filesystem::path& dataDir,
            const std::filesystem::path& script) {
    // All strings are built before the fork. The child of a program with threads must not
    // allocate, since another thread may have held the heap lock at that moment.
    const std::string program = args.program.string();
    const std::string dir = dataDir.string();
    const std::string scriptPath = script.string();
    const std::string log = (dataDir / "run.log").string();
    pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a program with threads.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // If the log cannot be opened, the program still runs and writes to the tool's own output.
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execl(program.c_str(), program.c_str(), "--data-dir", dir.c_str(), "--offscreen", scriptPath.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and does not flush stream
        // buffers copied from the parent, which would print their text twice; runToEnd sees 127 as
        // a failure.
        _exit(127);
    }
    return pid;
}

// Runs the program to its end; false when it did not exit 0.
bool runToEnd(const Arguments& args, const std::filesystem::path& dataDir,
              const std::filesystem::path& script) {
    int status = 0;
    pid_t pid = start(args, dataDir, script);
    // The order matters: waitpid on -1 would wait for any child, and the exit status has a meaning
    // only after a normal exit.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::int64_t msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

// Shared by the workers, which change it and print their findings under the mutex. A run adds to
// at most one of mismatches and storeErrors. The main thread reads the totals after joining the
// workers, so it needs no lock.
struct Tally {
    std::mutex mutex;
    int done = 0;
    int endedBeforeKill = 0;
    int mismatches = 0;
    int storeErrors = 0;
};

} // namespace

// The work goes in stages, each resting on the one before: a set-up run makes the seed store, a
// full run on a copy of it gives the time span and proves the money check, then workers kill runs
// on further copies and put each store through the same check.
int main(int argc, char** argv) {
    std::optional<Arguments> parsed = parseArguments(argc, argv);
    if (!parsed) {
        std::cerr << USAGE;
        return EXIT_USAGE;
    }
    const Arguments args = *parsed;
    if (!std::filesystem::is_regular_file(args.program)) {
        std::cerr << "crash_test: no program at " << args.program.string() << "\n";
        return EXIT_USAGE;
    }
    // The process id in the name keeps two calls of the tool at the same time out of each other's
    // stores.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("vantorix-crash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path setup = work / "setup.txt";
    const std::filesystem::path play = work / "play.txt";
    writeFile(setup, crash::setupScript());
    writeFile(play, crash::playScript(args.spins));

    // The store every killed run starts from: passwords set and a chip pack on the balance.
    const std::filesystem::path seedDir = work / "seed";
    std::filesystem::create_directories(seedDir);
    crash::StoreRead seedRead;
    // The store is read only once the run has ended well; the result is kept in seedRead for the
    // parsing below.
    if (!runToEnd(args, seedDir, setup) || !(seedRead = crash::readStore(seedDir)).record) {
        std::cerr << "crash_test: the set-up run failed; see " << (seedDir / "run.log").string() << "\n";
        return EXIT_USAGE;
    }
    const std::optional<crash::Money> seedMoney = crash::parseRecord(*seedRead.record);
    if (!seedMoney) {
        std::cerr << "crash_test: the set-up run left no terminal record\n";
        return EXIT_USAGE;
    }
    const crash::Expectation expected{*seedMoney, crash::playStakeUnits(), args.spins};

    // One run to its end gives the span within which the kills fall, and shows that the check holds.
    const std::filesystem::path referenceDir = work / "reference";
    // Runs work on copies, so the seed store stays as the set-up run left it and all of them start
    // from the same money.
    std::filesystem::copy(seedDir, referenceDir, std::filesystem::copy_options::recursive);
    const auto began = std::chrono::steady_clock::now();
    if (!runToEnd(args, referenceDir, play)) {
        std::cerr << "crash_test: the run of play failed; see " << (referenceDir / "run.log").string()
                  << "\n";
        return EXIT_USAGE;
    }
    // A run shorter than a millisecond would measure as 0, so the span is held at 1 or more.
    const std::int64_t spanMs = std::max<std::int64_t>(msSince(began), 1);
    crash::StoreRead referenceRead = crash::readStore(referenceDir);
    std::optional<crash::Money> reference =
        referenceRead.record ? crash::parseRecord(*referenceRead.record) : std::nullopt;
    // checkMoney gives a text when something is wrong and nothing when the money fits, so a value
    // here means failure.
    if (!reference || crash::checkMoney(expected, *reference)) {
        std::cerr << "crash_test: the run of play that was not killed does not balance\n";
        return EXIT_MISMATCH;
    }
    // What one paid spin takes off the total on balance. With a stake of 90 units at 88 per cent
    // it is 90 * 12 / 100 = 10.8, so a total that fell by 432 units means 40 paid spins.
    const double unpaidShare =
        static_cast<double>(expected.stakeUnits) * (100 - seedMoney->percentage) / 100.0;
    std::cout << "a run of " << args.spins << " presses plays "
              << std::lround((seedMoney->total() - reference->total()) / unpaidShare) << " paid spins in "
              << spanMs << " ms; killing " << args.kills << " runs, " << args.jobs << " at a time (seed "
              << args.seed << ")\n";

    Tally tally;
    std::atomic<int> next{0};
    auto worker = [&](int index) {
        // Each worker has its own generator, so none is shared between threads. The seed fixes
        // each worker's sequence, but with several jobs the timing decides which run gets which
        // number.
        std::mt19937_64 random(args.seed + static_cast<std::uint64_t>(index));
        // A little past the span, so that some runs end before their kill.
        std::uniform_int_distribution<std::int64_t> moment(0, spanMs + spanMs / 20);
        // The shared counter hands each run number to one worker. With 4 kills and 2 jobs, 0 to 3
        // are played, and the workers stop on drawing 4 and 5.
        for (int run = next++; run < args.kills; run = next++) {
            const std::filesystem::path dir = work / ("kill-" + std::to_string(run));
            std::filesystem::copy(seedDir, dir, std::filesystem::copy_options::recursive);
            const std::int64_t delay = moment(random);
            pid_t pid = start(args, dir, play);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // WNOHANG makes waitpid return 0 at once while the program still runs. When it returns
            // the pid, the child has been reaped and its number may be used again, so it must not
            // be signalled.
            const bool ended = waitpid(pid, nullptr, WNOHANG) == pid;
            if (!ended) {
                // SIGKILL cannot be caught, so the program gets no chance to finish a write or
                // close its store. If it exits just before this, its pid stays reserved until the
                // wait below.
                kill(pid, SIGKILL);
                // Waits for the death itself, so that the store is not read while the program can
                // still write to it.
                waitpid(pid, nullptr, 0);
            }
            crash::StoreRead read = crash::readStore(dir);
            std::optional<std::string> problem;
            bool storeError = false;
            if (!read.record) {
                problem = read.error;
                storeError = true;
            } else if (std::optional<crash::Money> money = crash::parseRecord(*read.record)) {
                problem = crash::checkMoney(expected, *money);
            } else {
                problem = "the terminal record cannot be read";
                storeError = true;
            }
            // Taken only after the run and its check, so the slow part goes on in parallel; held
            // to the end of the loop body, which keeps report lines whole.
            std::lock_guard<std::mutex> lock(tally.mutex);
            ++tally.done;
            tally.endedBeforeKill += ended ? 1 : 0;
            if (problem) {
                (storeError ? tally.storeErrors : tally.mismatches) += 1;
                std::cout << "kill " << run << " after " << delay << " ms: " << *problem << " (kept in "
                          << dir.string() << ")\n";
            } else {
                std::filesystem::remove_all(dir);
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < args.jobs; ++i) {
        workers.emplace_back(worker, i);
    }
    // The workers use locals of main by reference, so they must all end before the totals are read
    // and main returns.
    for (std::thread& t : workers) {
        t.join();
    }

    std::cout << "kills: " << tally.done << " (" << tally.endedBeforeKill
              << " runs had ended by then), money mismatches: " << tally.mismatches
              << ", store errors: " << tally.storeErrors << "\n";
    // After a failure the whole work directory stays, with the seed and reference stores to
    // compare the kept runs against.
    const bool clean = tally.mismatches == 0 && tally.storeErrors == 0;
    if (clean) {
        std::filesystem::remove_all(work);
    }
    return clean ? 0 : EXIT_MISMATCH;
}
