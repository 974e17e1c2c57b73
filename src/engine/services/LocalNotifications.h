#pragma once
// Local notifications on the desktop, which has no notification centre of its own: what is
// scheduled is kept in a small store of this layer's in the documents directory. One whose
// time comes while the game runs is handed to the loop as the platform's notification
// event; one whose time passed while the game was not running is dropped at the next launch,
// as a phone would have shown it outside the game.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/input/EventQueue.h"
#include "engine/io/Directories.h"
#include "engine/io/Files.h"
#include "engine/io/JsonStore.h"
#include "engine/services/Notifications.h"

namespace veltis::engine {

class LocalNotifications : public Notifications {
  public:
    static constexpr const char* STORE_FILE = "localnotifications";

    // nowUtcSeconds: the wall clock, seconds since 1970-01-01 00:00 UTC.
    explicit LocalNotifications(Directories directories,
                                std::function<std::int64_t()> nowUtcSeconds = systemUtcSeconds);

    std::uint64_t schedule(const LocalNotification& notification) override;
    void cancel(std::uint64_t id) override;
    void cancelAll() override;
    void setBadge(int number) override;
    int badge() const override { return badge_; }

    // Queues the notifications whose time has come, earliest first, and forgets them. The
    // backend calls it while polling input.
    void deliverDue(EventQueue& queue);
    // Still scheduled, by id.
    const std::map<std::uint64_t, LocalNotification>& scheduled() const { return scheduled_; }

    static std::int64_t systemUtcSeconds();

  private:
    void load();
    void save() const;
    void setAside(const std::string& fault) const;

    Files files_;
    JsonStore store_;
    std::function<std::int64_t()> now_;
    std::map<std::uint64_t, LocalNotification> scheduled_;
    std::uint64_t lastId_ = 0;
    int badge_ = 0;
};

}  // namespace veltis::engine
