// The crash test's pieces: the scripted runs of the program, the kill of a run at a random moment, and the
// check of the store file that the killed run left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace crash {

// The money of one terminal record, in units.
struct Money {
    std::int64_t credits = 0;
    double maxWin = 0;
    std::int64_t balance = 0;
    int percentage = 0;
    std::string managerPassword;
    std::string adminPassword;

    double total() const { return static_cast<double>(credits) + maxWin + static_cast<double>(balance); }
};

// The record's money fields; none when the text is not a whole terminal record.
std::optional<Money> parseRecord(const std::string& record);

// What a run of play may have done to a record: paid spins of one stake, each of which lowers credits +
// budget + balance by the stake's unpaid share, while takes, free spins and transfers between the balance
// and the credits move money without changing the sum.
struct Expectation {
    Money start;
    std::int64_t stakeUnits = 0;
    int maxSpins = 0;
};

// Why the record does not follow from the start by whole spins; none when it does.
std::optional<std::string> checkMoney(const Expectation& expected, const Money& found);

// Opens the store file as another program would after the kill, checks its integrity and reads the record
// under "terminal_data"; the reason on failure.
struct StoreRead {
    std::optional<std::string> record;
    std::string error;
};
StoreRead readStore(const std::filesystem::path& dataDir);

// The scripts of the set-up run (passwords, a bought chip pack) and of the killed run (chips onto the
// machine, then `spins` presses of the start button in the reference game).
std::string setupScript();
std::string playScript(int spins);
// The chips the play script moves onto the machine and the stake that gives in the reference game.
constexpr std::int64_t PLAY_CHIPS = 500;
std::int64_t playStakeUnits();

} // namespace crash
