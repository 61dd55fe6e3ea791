// The desktop stand-in for local notifications: the schedule lives in a small JSON file of the storage
// directory, and a notification that falls due on the wall clock while the app runs is raised as received.
#pragma once

#include "platform/EventLoop.h"
#include "platform/NotificationService.h"
#include "platform/WallClock.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vx {

class LocalNotificationService : public NotificationService {
public:
    static constexpr const char* SCHEDULE_FILE = "notifications.json";

    struct Entry {
        ScheduledNotification request;
        std::int64_t nextAtMs = 0; // wall-clock time of the next showing
    };

    // Reads the schedule left by earlier runs. Showings missed while the app was not running were shown by
    // the platform, not to the app: they move on to the next showing and raise nothing.
    LocalNotificationService(EventLoop& loop, const WallClock& clock, std::filesystem::path storageDir);
    ~LocalNotificationService() override;
    LocalNotificationService(const LocalNotificationService&) = delete;
    LocalNotificationService& operator=(const LocalNotificationService&) = delete;

    void create() override;
    bool cancelAll() override;
    bool schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                  const std::string& title, const std::string& text, const std::string& actionLabel,
                  const std::string& value, int number, const std::string& soundFile) override;

    // The app was started from the notification with this id: onOpened follows on the loop.
    void startedFromNotification(int id);

    const std::vector<Entry>& entries() const { return _entries; }
    std::filesystem::path scheduleFile() const { return _dir / SCHEDULE_FILE; }

private:
    void load();
    bool save(const std::vector<Entry>& entries) const;
    void arm();
    void check();
    static void moveOn(Entry& entry, std::int64_t nowMs);

    EventLoop& _loop;
    const WallClock& _clock;
    std::filesystem::path _dir;
    std::vector<Entry> _entries;
    TimerId _timer = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace vx
