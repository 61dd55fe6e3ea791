// The terminal's accounts, settings and guide state, the records of its games, and the record text under
// which the accounts survive a restart.
#pragma once

#include "terminal/GameRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Terminal {
public:
    static constexpr int HS_DISABLED = 0;
    static constexpr int HS_REFILL_BALANCE = 1;
    static constexpr int HS_ADD_CHIPS = 2;
    static constexpr int HS_PLAY_GAME = 3;
    static constexpr std::array<int, 5> PERCENTAGE{88, 90, 92, 94, 96};
    static constexpr int DENOMINATION = 10;
    static constexpr std::int64_t MIN_WIN_LIMIT = 250000;
    // The largest win limit the settings page takes, in units; a stored one above it is read as this.
    static constexpr std::int64_t MAX_WIN_LIMIT = 2147483647;
    static constexpr double DEFAULT_MAX_WIN = 50000;

    using SaveCallback = std::function<void(const std::string&)>;
    using GuideCallback = std::function<void()>;
    using RecordFactories = GameRecordFactories;

    // Builds the game records, then reads the stored record text (none on the first start). Writes the
    // record only when the stored guide state is not HS_REFILL_BALANCE.
    Terminal(const std::optional<std::string>& terminalData, SaveCallback saveData,
             GuideCallback updateHelpStatus, const RecordFactories& records = {});
    ~Terminal();

    // Why a stored record cannot be taken as it is: a money field holds a number beyond its type or a
    // negative one, which no play leaves behind. None for a sound record; missing, empty and non-number
    // fields are sound and read as their defaults.
    static std::optional<std::string> recordFault(const std::string& text);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::int32_t credits() const { return _credits; }
    // Saves when the value changes.
    void setCredits(std::int32_t value);

    // Never above winLimit, though the held budget may be.
    double maxWin() const;
    // Compared with the held budget; a change ends the guide when it is at HS_PLAY_GAME, then saves.
    void setMaxWin(double value);

    int helpStatus() const { return _helpStatus; }
    // A change calls the guide callback, then saves.
    void setHelpStatus(int value);

    // The stored passwords are salted hashes; these are the only ways to test or change them. The setters
    // write nothing: the caller saves afterwards, as for the other plain fields.
    bool hasManagerPassword() const { return !_managerPassword.empty(); }
    bool hasAdminPassword() const { return !_adminPassword.empty(); }
    bool verifyManagerPassword(const std::string& text) const;
    bool verifyAdminPassword(const std::string& text) const;
    void setManagerPassword(const std::string& text);
    void setAdminPassword(const std::string& text);

    // Hands the whole record text to the save callback.
    void onSave();

    // False while the store has failed to write the latest record (told by the shell): no stake is taken
    // and no win credited then, so that play never runs ahead of what a restart would find.
    bool isSaved() const { return _saved; }
    void setSaved(bool saved) { _saved = saved; }

    // Plain fields: whoever changes one calls onSave afterwards or changes credits last.
    std::int64_t balance = 0;
    std::int64_t totalIn = 0;
    std::int64_t totalOut = 0;
    std::int64_t winLimit = MIN_WIN_LIMIT;
    double percentage = PERCENTAGE[0];
    // Kept only to be written back as it was read.
    std::int64_t updateId = 0;
    std::int32_t currencyId = 0;
    std::int32_t denomination = DENOMINATION;
    // The game on screen, 0 in the lobby; set by the shell.
    std::int32_t gameId = 1;

    // The record of a game, kept for the run and never written to the store; each game screen takes its
    // own. Null for a game id without a record.
    GameRecord* record(int id) const;
    // Every record with its game id, in building order.
    const std::vector<std::pair<int, std::unique_ptr<GameRecord>>>& records() const { return _records; }

private:
    void readRecord(const std::string& text);
    std::string recordText() const;

    std::int32_t _credits = 0;
    double _maxWin = DEFAULT_MAX_WIN;
    int _helpStatus = HS_REFILL_BALANCE;
    bool _saved = true;
    std::string _managerPassword;
    std::string _adminPassword;
    SaveCallback _saveData;
    GuideCallback _updateHelpStatus;
    std::vector<std::pair<int, std::unique_ptr<GameRecord>>> _records;
};
