// The crash test's record check, store reading and scripts.
#include "CrashTest.h"

#include "shell/Common.h"
#include "terminal/Terminal.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace crash {

namespace {

// Moves a terminal record from the SQLite store to a verdict on its money, and builds the command
// text that drives the program. readStore hands back the raw '#'-separated text, parseRecord turns
// it into Money, and checkMoney weighs that against an Expectation, whose stake playStakeUnits can
// supply. The play script logs in with the manager password that the set-up script enters, so the
// set-up has to run first. No function here keeps state between calls.
const std::string APP = "app/game_client_mc/";
const std::string PANEL = APP + "screen_mc/page_frame_mc/control_panel_mc/art_mc/";
const char* const ADMIN_PASSWORD = "admin123";
const char* const MANAGER_PASSWORD = "manager1";
constexpr int RECORD_FIELDS = 11;
constexpr int NINE_LINES = 9;

// Keeps empty fields, so the result has one entry more than the text has '#': "a##b" gives three,
// an empty text gives one. parseRecord relies on this to count fields.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('#', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// Accepts a field only if the number uses up all of it: "12x", a leading space, an empty field or
// a value too large for T gives none.
template <class T> std::optional<T> number(const std::string& text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<Money> parseRecord(const std::string& record) {
    std::vector<std::string> fields = split(record);
    // The exact count comes first because the fields below are picked by fixed index, up to 9.
    if (fields.size() != RECORD_FIELDS) {
        return std::nullopt;
    }
    auto credits = number<std::int64_t>(fields[0]);
    auto maxWin = number<double>(fields[1]);
    auto balance = number<std::int64_t>(fields[2]);
    auto percentage = number<int>(fields[6]);
    if (!credits || !maxWin || !balance || !percentage) {
        return std::nullopt;
    }
    return Money{*credits, *maxWin, *balance, *percentage, fields[8], fields[9]};
}

std::optional<std::string> checkMoney(const Expectation& expected, const Money& found) {
    const std::string values = "credits " + std::to_string(found.credits) + ", budget " +
                               std::to_string(found.maxWin) + ", balance " + std::to_string(found.balance);
    // Tested apart from the sum, since a negative amount could be offset by another one and still
    // balance.
    if (found.credits < 0 || found.balance < 0 || found.maxWin < 0) {
        return "a negative amount: " + values;
    }
    if (found.percentage != expected.start.percentage ||
        found.managerPassword != expected.start.managerPassword ||
        found.adminPassword != expected.start.adminPassword) {
        return "the settings or passwords changed";
    }
    // 180 units at 88 per cent leave 180 * 12 / 100 = 21.6. The stake must be above zero and the
    // percentage below 100, because the next step divides by this.
    const double unpaidShare =
        static_cast<double>(expected.stakeUnits) * (100 - expected.start.percentage) / 100.0;
    // From a total of 650000, one spin leaves 649978.4, and 21.6 / 21.6 = 1. A stake taken without
    // its budget share leaves 649820, and 180 / 21.6 = 8.33 is no whole number.
    const double spins = (expected.start.total() - found.total()) / unpaidShare;
    const double whole = std::round(spins);
    // The budget is written with its fraction, so a whole number of spins comes back within rounding.
    if (std::fabs(spins - whole) > 1e-6 || whole < 0 || whole > expected.maxSpins) {
        return "credits + budget + balance is off by " + std::to_string(spins) +
               " spins' unpaid share: " + values;
    }
    return std::nullopt;
}

StoreRead readStore(const std::filesystem::path& dataDir) {
    StoreRead read;
    const std::filesystem::path file = dataDir / "properties.db";
    if (!std::filesystem::is_regular_file(file)) {
        read.error = "no store file";
        return read;
    }
    sqlite3* db = nullptr;
    // Without the create flag a missing file is never made here. Write access lets SQLite roll
    // back a journal that a killed process left behind.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close; a failed open still
        // needs that close.
        read.error = std::string("cannot open the store: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return read;
    }
    // False means either a failed statement or no row, while a NULL value counts as found and
    // empty. The text is copied before finalize, which frees SQLite's buffer.
    auto firstText = [db](const char* sql, std::string& out) {
        sqlite3_stmt* stmt = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            found = true;
        }
        sqlite3_finalize(stmt);
        return found;
    };
    std::string integrity;
    if (!firstText("PRAGMA integrity_check", integrity) || integrity != "ok") {
        read.error = "integrity check: " + (integrity.empty() ? std::string(sqlite3_errmsg(db)) : integrity);
    } else {
        std::string record;
        if (firstText("SELECT value FROM properties WHERE name = 'terminal_data'", record)) {
            read.record = record;
        } else {
            read.error = "no terminal record";
        }
    }
    sqlite3_close(db);
    return read;
}

std::string setupScript() {
    return "click " + PANEL + "admin_password_txt\ntype " + ADMIN_PASSWORD + "\nclick " + PANEL +
           "manager_password_txt\ntype " + MANAGER_PASSWORD + "\nclick " + PANEL +
           "next_btn\nwait 100\n"
           // The administrator's login, then the largest chip pack from the shop.
           "hold 1 2100\nclick " +
           PANEL + "admin_password_txt\ntype " + ADMIN_PASSWORD + "\nclick " + PANEL + "next_btn\nclick " +
           PANEL + "payment4_btn\nwait 1100\nclick " + PANEL + "back_btn\nwait 3000\n";
}

std::string playScript(int spins) {
    std::string script = "press 8\nclick " + PANEL + "amount_txt\nkey BackSpace\ntype " +
                         std::to_string(PLAY_CHIPS) + "\nclick " + PANEL + "manager_password_txt\ntype " +
                         MANAGER_PASSWORD + "\nclick " + PANEL + "next_btn\nwait 100\npress 0\nwait 500\n";
    // Each press starts a spin, takes a waiting win or starts a free spin, whichever the screen waits for.
    for (int i = 0; i < spins; ++i) {
        // A press may take a win or start a free spin, so `spins` presses give at most that many
        // paid spins, which is why checkMoney treats maxSpins as an upper bound.
        script += "press 7\nwait 1500\n";
    }
    return script;
}

std::int64_t playStakeUnits() {
    // Asks the game's own bet rule, so the stake follows the chips moved by the play script. With
    // a denomination of 10, a bet of 2 on nine lines makes 2 * 9 * 10 = 180 units.
    const int bet = Common::initHalvaneBet(static_cast<double>(PLAY_CHIPS), NINE_LINES);
    return static_cast<std::int64_t>(bet) * NINE_LINES * Terminal::DENOMINATION;
}

} // namespace crash
