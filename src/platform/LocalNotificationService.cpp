// Local notifications kept in a JSON schedule file and watched on the loop against the wall clock.
#include "platform/LocalNotificationService.h"

#include "platform/DebugSink.h"
#include "platform/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vx {

namespace {

// The wall clock can be changed while the app runs, so a far showing is looked at again at least this often.
constexpr std::int64_t MAX_CHECK_DELAY_MS = 60'000;

// The line is dropped when no runtime is installed or it has no debug sink, so the service also
// works without one.
void debugLine(const std::string& line) {
    if (Runtime::installed() && Runtime::current().debug != nullptr) {
        Runtime::current().debug->write(line);
    }
}

} // namespace

LocalNotificationService::LocalNotificationService(EventLoop& loop, const WallClock& clock,
                                                   std::filesystem::path storageDir)
    : _loop(loop), _clock(clock), _dir(std::move(storageDir)) {
    // The schedule must be in memory before arm() looks for the earliest showing.
    load();
    arm();
}

LocalNotificationService::~LocalNotificationService() {
    // The timer callback holds a bare this, so it must not outlive the service. Callbacks posted
    // to the loop are guarded by _alive instead.
    _loop.cancel(_timer);
}

void LocalNotificationService::create() {}

// Moves an entry past nowMs, or marks a one-time entry with -1 for the callers to erase.
void LocalNotificationService::moveOn(Entry& entry, std::int64_t nowMs) {
    const std::int64_t interval = entry.request.intervalSeconds * 1000;
    if (interval <= 0) {
        entry.nextAtMs = -1; // shown once: done
        return;
    }
    if (entry.nextAtMs <= nowMs) {
        // Steps in whole intervals from the old time, so the rhythm holds however late the call
        // comes. With nextAtMs=1000, an interval of 5000 and nowMs=11000, the step is (10000/5000
        // + 1) * 5000 and the result 16000. The + 1 makes it strictly later than nowMs, even when
        // the entry is due exactly now.
        entry.nextAtMs += ((nowMs - entry.nextAtMs) / interval + 1) * interval;
    }
}

void LocalNotificationService::load() {
    const auto file = scheduleFile();
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined is treated like a missing
    // file, leaving the schedule empty.
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    // Filled apart from _entries, so one missing or mistyped field rejects the whole file rather
    // than leaving half a schedule.
    std::vector<Entry> entries;
    try {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in);
        for (const auto& j : doc.at("notifications")) {
            Entry e;
            e.request.id = j.at("id").get<int>();
            e.request.firstAfterSeconds = j.at("firstAfterSeconds").get<std::int64_t>();
            e.request.intervalSeconds = j.at("intervalSeconds").get<std::int64_t>();
            e.request.title = j.at("title").get<std::string>();
            e.request.text = j.at("text").get<std::string>();
            e.request.actionLabel = j.at("actionLabel").get<std::string>();
            e.request.value = j.at("value").get<std::string>();
            e.request.number = j.at("number").get<int>();
            e.request.soundFile = j.at("soundFile").get<std::string>();
            e.nextAtMs = j.at("nextAtMs").get<std::int64_t>();
            entries.push_back(std::move(e));
        }
    } catch (const std::exception& error) {
        debugLine("LocalNotificationService: ignoring the unreadable schedule " + file.string() + ": " +
                  error.what());
        return;
    }
    const std::int64_t now = _clock.nowMs();
    for (auto& e : entries) {
        if (e.nextAtMs <= now) {
            moveOn(e, now);
        }
    }
    // One-time entries whose moment passed between runs go here. The file is not rewritten now;
    // the next save() brings it up to date.
    std::erase_if(entries, [](const Entry& e) { return e.nextAtMs < 0; });
    _entries = std::move(entries);
}

// Writes the list it is given rather than _entries, so callers can store a new schedule before
// adopting it in memory.
bool LocalNotificationService::save(const std::vector<Entry>& entries) const {
    auto list = nlohmann::json::array();
    for (const auto& e : entries) {
        list.push_back({{"id", e.request.id},
                        {"firstAfterSeconds", e.request.firstAfterSeconds},
                        {"intervalSeconds", e.request.intervalSeconds},
                        {"title", e.request.title},
                        {"text", e.request.text},
                        {"actionLabel", e.request.actionLabel},
                        {"value", e.request.value},
                        {"number", e.request.number},
                        {"soundFile", e.request.soundFile},
                        {"nextAtMs", e.nextAtMs}});
    }
    const std::string text = nlohmann::json{{"notifications", list}}.dump(2) + "\n";
    // Written beside and renamed over, so a failed write leaves the old schedule whole.
    std::error_code ec;
    // A failure here is not checked on its own: it shows when the temporary file cannot be opened.
    std::filesystem::create_directories(_dir, ec);
    const auto file = scheduleFile();
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Flushing inside the condition brings out write errors still held in the buffer, before
        // the old file is replaced. The enclosing block then closes the stream ahead of the
        // rename, which Windows may refuse for an open file.
        if (!out || !(out << text) || !out.flush()) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool LocalNotificationService::cancelAll() {
    // The file goes first: if it cannot be written, the entries in memory and the running timer
    // stay as they were.
    if (!save({})) {
        return false;
    }
    _entries.clear();
    arm();
    return true;
}

bool LocalNotificationService::schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                                        const std::string& title, const std::string& text,
                                        const std::string& actionLabel, const std::string& value, int number,
                                        const std::string& soundFile) {
    if (firstAfterSeconds < 0 || intervalSeconds < 0) {
        return false;
    }
    // Changes are made to a copy, so a failed save leaves the current schedule in force.
    std::vector<Entry> next = _entries;
    // An id names at most one notification; scheduling it again replaces the earlier entry.
    std::erase_if(next, [id](const Entry& e) { return e.request.id == id; });
    Entry e;
    e.request = {id, firstAfterSeconds, intervalSeconds, title, text, actionLabel, value, number, soundFile};
    e.nextAtMs = _clock.nowMs() + firstAfterSeconds * 1000;
    next.push_back(std::move(e));
    if (!save(next)) {
        return false;
    }
    _entries = std::move(next);
    arm();
    return true;
}

void LocalNotificationService::startedFromNotification(int id) {
    std::string value;
    for (const auto& e : _entries) {
        if (e.request.id == id) {
            // Read now rather than in the callback, so later changes to the schedule do not alter
            // what is reported. An id that is not scheduled is still reported, with an empty
            // value.
            value = e.request.value;
        }
    }
    std::weak_ptr<int> alive = _alive;
    _loop.post([this, alive, id, value] {
        if (alive.lock()) {
            onOpened.emit({id, value});
        }
    });
}

void LocalNotificationService::arm() {
    // One timer serves all entries, so the previous one is dropped before a new one is set. This
    // must run after every change to _entries.
    _loop.cancel(_timer);
    _timer = 0;
    if (_entries.empty()) {
        return;
    }
    std::int64_t next = _entries.front().nextAtMs;
    for (const auto& e : _entries) {
        next = std::min(next, e.nextAtMs);
    }
    // An overdue showing gives 0, one 2.5 seconds away gives 2500, and one five minutes away gives
    // 60000; in that last case check() finds nothing due and simply arms again.
    const std::int64_t delay = std::clamp<std::int64_t>(next - _clock.nowMs(), 0, MAX_CHECK_DELAY_MS);
    _timer = _loop.setTimeout(delay, [this] { check(); });
}

void LocalNotificationService::check() {
    // This timer has already fired, so its id is forgotten before arm() would cancel it.
    _timer = 0;
    const std::int64_t now = _clock.nowMs();
    std::vector<Entry> due;
    for (auto& e : _entries) {
        if (e.nextAtMs <= now) {
            // Copied before moveOn() changes the time, so the sort below sees when each showing
            // was due. An entry that missed several intervals is still raised once.
            due.push_back(e);
            moveOn(e, now);
        }
    }
    // A wake-up that finds nothing due leaves the file untouched.
    if (!due.empty()) {
        std::erase_if(_entries, [](const Entry& e) { return e.nextAtMs < 0; });
        save(_entries);
        // Raised in order of due time; entries due at the same moment keep their order in the
        // schedule.
        std::stable_sort(due.begin(), due.end(),
                         [](const Entry& a, const Entry& b) { return a.nextAtMs < b.nextAtMs; });
    }
    arm();
    // The state is settled first: a listener may cancel or schedule anew.
    std::weak_ptr<int> alive = _alive;
    for (const auto& e : due) {
        // A listener may destroy the service, so this is tested before each emit; the loop itself
        // reads only the local copies.
        if (!alive.lock()) {
            return;
        }
        onReceived.emit({e.request.id, e.request.value});
    }
}

} // namespace vx
