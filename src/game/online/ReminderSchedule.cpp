// The desktop's reminder schedule: reminders.json read, written durably and delivered when due.
#include "game/online/ReminderSchedule.h"

#include "engine/FileSystem.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace luvora {

namespace {
using Json = nlohmann::ordered_json;

/// How late a reminder may still be shown; older ones are dropped unseen.
constexpr auto kLongestDelay = std::chrono::hours{24};

// The keys must match those ChannelFromJson reads. The ordered JSON type keeps them in the order
// written here.
Json ToJson(const NotificationChannel& channel) {
    return Json{{"id", channel.id},
                {"name", channel.name},
                {"description", channel.description},
                {"importance", channel.importance},
                {"lockScreenVisibility", channel.lockScreenVisibility},
                {"bypassDoNotDisturb", channel.bypassDoNotDisturb},
                {"showBadge", channel.showBadge},
                {"lights", channel.lights},
                {"vibration", channel.vibration}};
}

// Only the id is required: at() throws without it, and Load then treats the whole file as damaged.
// The other keys fall back to the defaults of NotificationChannel, but a value of the wrong type
// throws as well.
NotificationChannel ChannelFromJson(const Json& json) {
    NotificationChannel channel;
    channel.id = json.at("id").get<std::string>();
    channel.name = json.value("name", "");
    channel.description = json.value("description", "");
    channel.importance = json.value("importance", 3);
    channel.lockScreenVisibility = json.value("lockScreenVisibility", 0);
    channel.bypassDoNotDisturb = json.value("bypassDoNotDisturb", false);
    channel.showBadge = json.value("showBadge", false);
    channel.lights = json.value("lights", false);
    channel.vibration = json.value("vibration", false);
    return channel;
}

Json ToJson(const LocalNotification& notification) {
    return Json{{"title", notification.title},         {"text", notification.text},
                {"smallIcon", notification.smallIcon}, {"largeIcon", notification.largeIcon},
                {"color", notification.color},         {"fireTime", FormatLocalTime(notification.fireTime)},
                {"channel", notification.channel}};
}

// Title, text, fire time and channel are required; icons and color may be absent. Any exception
// from here ends in Load's handler, so one bad reminder sets the whole file aside.
LocalNotification NotificationFromJson(const Json& json) {
    LocalNotification notification;
    notification.title = json.at("title").get<std::string>();
    notification.text = json.at("text").get<std::string>();
    notification.smallIcon = json.value("smallIcon", "");
    notification.largeIcon = json.value("largeIcon", "");
    if (json.contains("color")) notification.color = json.at("color").get<std::array<float, 4>>();
    const std::string fireTime = json.at("fireTime").get<std::string>();
    const auto time = ParseLocalTime(fireTime);
    // The time is parsed strictly, so "2026-12-25 16:00" is refused here rather than becoming a
    // reminder with a wrong time.
    if (!time) throw std::invalid_argument("fire time \"" + fireTime + "\" is not like 2026-12-25T16:00:00");
    notification.fireTime = *time;
    notification.channel = json.at("channel").get<std::string>();
    return notification;
}
}  // namespace

ReminderSchedule::ReminderSchedule(std::string folder) : folder_(std::move(folder)) {
    Load();
}

void ReminderSchedule::Load() {
    const FileRead read = ReadFile(path());
    // No file is the normal first run: nothing is logged, and the permission stays unanswered.
    if (read.outcome == ReadOutcome::Missing) return;
    if (read.outcome != ReadOutcome::Read) {
        Log::Error("Reminders: {} cannot be read: {}", path(), read.error);
        return;
    }
    try {
        const Json json = Json::parse(read.bytes);
        // Any text other than "granted" counts as denied. Without the key permission_ stays empty,
        // which means the player has not been asked yet.
        if (json.contains("permission")) permission_ = json.at("permission").get<std::string>() == "granted";
        for (const Json& channel : json.value("channels", Json::array()))
            channels_.push_back(ChannelFromJson(channel));
        for (const Json& reminder : json.value("reminders", Json::array()))
            pending_.push_back(NotificationFromJson(reminder));
    } catch (const std::exception& error) {
        // Kept aside, not overwritten: the player's reminders may still be read from it.
        const std::string aside = path() + ".damaged";
        // The error code keeps a failed rename from throwing out of this handler and so out of the
        // constructor.
        std::error_code ignored;
        std::filesystem::rename(path(), aside, ignored);
        Log::Error("Reminders: {} is damaged ({}); set aside as {}, starting empty", path(), error.what(),
                   aside);
        // The loops above may have stored some entries before the bad one threw; clearing all
        // three avoids going on with half a file.
        permission_.reset();
        channels_.clear();
        pending_.clear();
    }
}

// Writes the whole state each time, so every change to permission_, channels_ or pending_ has to
// be followed by a call to it.
void ReminderSchedule::Write() {
    Json json;
    // The key is left out until there is an answer, so that after a restart "not asked" is not
    // mistaken for "denied".
    if (permission_) json["permission"] = *permission_ ? "granted" : "denied";
    json["channels"] = Json::array();
    for (const NotificationChannel& channel : channels_) json["channels"].push_back(ToJson(channel));
    json["reminders"] = Json::array();
    for (const LocalNotification& reminder : pending_) json["reminders"].push_back(ToJson(reminder));
    EnsureFolder(folder_);
    // Bytes that are not valid UTF-8, for instance in a title, are written as the replacement
    // character; the default handler would throw instead.
    const std::string bytes = json.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    // A failed write is only logged. The state in memory stays, and the next change writes all of
    // it again.
    if (const Status written = WriteFileDurably(path(), bytes); !written)
        Log::Error("Reminders: cannot write {}: {}", path(), written.Reason());
}

bool ReminderSchedule::PermissionGranted(const std::string& /*permission*/) {
    // One switch covers every permission name, and an unanswered question counts as not granted.
    return permission_.value_or(false);
}

void ReminderSchedule::RequestPermission(const std::string& /*permission*/) {
    // Either answer ends the asking, a refusal too, and asking_ stops a second prompt while the
    // first is still open.
    if (permission_ || asking_) return;  // asked once; SetPermission changes it later
    if (!prompt_) {
        Log::Info("Reminders: notifications allowed (\"permission\" in {} keeps the choice)", path());
        SetPermission(true);
        return;
    }
    // Set before the prompt is called because it may answer at once, inside the call; set
    // afterwards, the flag would stay true. The callback holds `this`, so the schedule must still
    // exist when a late answer arrives.
    asking_ = true;
    prompt_([this](bool allowed) {
        asking_ = false;
        SetPermission(allowed);
    });
}

void ReminderSchedule::SetPermission(bool allowed) {
    permission_ = allowed;
    Write();
}

void ReminderSchedule::RegisterChannel(const NotificationChannel& channel) {
    // The id identifies a channel. RandomNotification registers the same one at every start, which
    // returns here without a write; changed settings replace the entry in place.
    for (NotificationChannel& known : channels_) {
        if (known.id != channel.id) continue;
        if (known == channel) return;
        known = channel;
        Write();
        return;
    }
    channels_.push_back(channel);
    Write();
}

// Nothing is compared with what is already pending, so sending the same notification twice keeps
// both.
void ReminderSchedule::Send(const LocalNotification& notification) {
    pending_.push_back(notification);
    Write();
}

// The pointer refers into channels_ and is valid only until that vector changes, so use it at
// once.
const NotificationChannel* ReminderSchedule::FindChannel(const std::string& id) const {
    for (const NotificationChannel& channel : channels_)
        if (channel.id == id) return &channel;
    return nullptr;
}

// Sorts each pending reminder into one outcome and rebuilds the list from those to keep, in their
// old order. The three counts add up to the number pending before the round.
DeliveryReport ReminderSchedule::DeliverDue(LocalTime now, NotificationPresenter& presenter) {
    DeliveryReport report;
    std::vector<LocalNotification> kept;
    for (LocalNotification& reminder : pending_) {
        // A reminder is due in the very second of its fire time, since only a later time is kept.
        if (reminder.fireTime > now) {
            kept.push_back(std::move(reminder));
            ++report.kept;
            continue;
        }
        const NotificationChannel* channel = FindChannel(reminder.channel);
        // Exactly 24 hours is still allowed: a reminder for 16:00:00 can be shown at 16:00:00 the
        // next day and is dropped at 16:00:01. This test comes first, so a reminder that old is
        // dropped whatever the permission.
        if (now - reminder.fireTime > kLongestDelay) {
            Log::Info("Reminders: \"{}\" of {} is more than a day late; dropped", reminder.title,
                      FormatLocalTime(reminder.fireTime));
            ++report.dropped;
        } else if (!PermissionGranted("") || !channel) {
            ++report.dropped;  // not allowed (or no channel to post on): the desktop shows nothing
        } else if (Status shown = presenter.Show(reminder, *channel); !shown) {
            Log::Warning("Reminders: cannot show \"{}\" now ({}); trying again later", reminder.title,
                         shown.Reason());
            // A reminder the presenter refuses is tried again each round until it is shown or more
            // than a day late, which bounds the retries.
            kept.push_back(std::move(reminder));
            ++report.kept;
        } else {
            ++report.shown;
        }
    }
    // Kept reminders leave the list as it was, so a round that only keeps, failed attempts
    // included, does not touch the file.
    const bool changed = report.shown + report.dropped > 0;
    pending_ = std::move(kept);
    if (changed) Write();
    return report;
}

}  // namespace luvora
