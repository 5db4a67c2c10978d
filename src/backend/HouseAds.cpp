// The house-ads catalogue: read and checked once at start, then only read.
#include "backend/HouseAds.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace luvora::backend {

using nlohmann::json;

namespace {

// Loads a catalogue of advertisements from ads.json, rejects it at the first bad entry, and then
// serves lookups, rotation and event counts from memory. Load passes each list entry through
// ReadCreative, which validates it with CreativeReader, and reads each media file once. Creatives
// and counters share one index, as do media names and media, so these lists must not change after
// Load. Pick and Find return pointers into the catalogue, and Count needs a reference to such an
// element. After loading, only the atomic counters and turns change.
constexpr std::array<const char*, 3> kKinds = {"banner", "interstitial", "rewarded"};
// Listed in the order of AdEvent, because ParseAdEvent casts the position to the enum and
// RenderMetrics uses it as the counter index: "click" is at 1, which is AdEvent::Click.
constexpr std::array<const char*, 3> kEventNames = {"impression", "click", "completion"};
constexpr std::size_t kMaxCatalogueBytes = 256 * 1024;
constexpr std::size_t kMaxMediaBytes = 2 * 1024 * 1024;  // clips are kept under ~300 KB

// The position doubles as the slot in turn_, so kKinds must not outgrow that array; -1 means an
// unknown kind.
int KindIndex(const std::string& kind) {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (kind == kKinds[i]) return int(i);
    return -1;
}

// An empty text passes, so callers rely on Text having refused it first.
bool Only(const std::string& text, std::string_view allowed) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || allowed.find(c) != std::string_view::npos;
    });
}

/// Reads a whole file of at most `limit` bytes; none when it cannot be read or is larger.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t limit, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = "no such file";
        return std::nullopt;
    }
    // The size is checked before the file is opened, so an oversized file is not read into memory;
    // exactly `limit` bytes still pass.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > limit) {
        why = error ? error.message() : fmt::format("larger than {} bytes", limit);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened leaves the stream failed without end-of-file, which is what
    // this catches. An empty file passes and yields an empty string.
    if (!in && !in.eof()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return bytes.str();
}

/// Checks one creative; throws with the entry named.
class CreativeReader {
public:
    CreativeReader(const json& item, std::string where) : item_(item), where_(std::move(where)) {
        if (!item.is_object()) Fail("", "must be an object");
        static const std::set<std::string> known = {"id",    "kind",         "media",   "mediaType",
                                                    "title", "callToAction", "feature", "duration"};
        // A misspelt optional field such as "durations" would otherwise be ignored without notice.
        for (const auto& field : item.items())
            if (!known.count(field.key())) Fail(field.key(), "unknown field");
    }

    // The limit counts bytes, not characters, so a UTF-8 title with accented letters reaches it
    // sooner.
    std::string Text(const char* name, std::size_t maxBytes) const {
        auto found = item_.find(name);
        if (found == item_.end()) Fail(name, "is required");
        if (!found->is_string()) Fail(name, "must be a string");
        std::string text = found->get<std::string>();
        if (text.empty() || text.size() > maxBytes) Fail(name, fmt::format("must be 1-{} bytes", maxBytes));
        return text;
    }

    // An absent field gives none and is left to the caller to judge; a present one of another type
    // fails.
    std::optional<double> Number(const char* name) const {
        auto found = item_.find(name);
        if (found == item_.end()) return std::nullopt;
        if (!found->is_number()) Fail(name, "must be a number");
        return found->get<double>();
    }

    // Builds `where.field: problem`; an empty field, used when the entry itself is wrong, drops
    // the dot.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw std::runtime_error(where_ + (field.empty() ? "" : "." + field) + ": " + problem);
    }

private:
    const json& item_;
    std::string where_;
};

AdCreative ReadCreative(const json& item, const std::string& where) {
    CreativeReader reader(item, where);
    AdCreative creative;
    creative.id = reader.Text("id", 64);
    if (!Only(creative.id, "-")) reader.Fail("id", "must be made of a-z, 0-9 and '-'");
    if (creative.id == "media") reader.Fail("id", "\"media\" is the media route's name");
    creative.kind = reader.Text("kind", 16);
    if (KindIndex(creative.kind) < 0)
        reader.Fail("kind", "must be \"banner\", \"interstitial\" or \"rewarded\"");
    creative.media = reader.Text("media", 64);
    // Only admits no slash or backslash, and the second test refuses "..", so root / media names
    // an entry directly in the catalogue's folder.
    if (!Only(creative.media, "-_.") || creative.media.find("..") != std::string::npos)
        reader.Fail("media", "must be a plain file name of a-z, 0-9, '-', '_' and '.'");
    creative.mediaType = reader.Text("mediaType", 16);
    const bool clip = creative.mediaType == "clip";
    if (!clip && creative.mediaType != "picture") reader.Fail("mediaType", "must be \"picture\" or \"clip\"");
    // Tying the extension to the type also means that two creatives sharing a file agree on its
    // content type, which Load takes from the first of them.
    if (!creative.media.ends_with(clip ? ".webm" : ".png"))
        reader.Fail("media", clip ? "a clip must be a .webm file" : "a picture must be a .png file");
    auto duration = reader.Number("duration");
    if (clip) {
        if (!duration || !(*duration > 0 && *duration <= 60))
            reader.Fail("duration", "a clip needs its length in seconds, above 0 and at most 60");
        creative.duration = *duration;
    } else if (duration) {
        reader.Fail("duration", "only clips have a duration");
    }
    if (creative.kind == "rewarded" && !clip) reader.Fail("mediaType", "a rewarded advertisement is a clip");
    creative.title = reader.Text("title", 120);
    creative.callToAction = reader.Text("callToAction", 40);
    creative.feature = reader.Text("feature", 32);
    if (!Only(creative.feature, "-")) reader.Fail("feature", "must be made of a-z, 0-9 and '-'");
    return creative;
}

}  // namespace

std::optional<AdEvent> ParseAdEvent(const std::string& text) {
    for (std::size_t i = 0; i < kEventNames.size(); ++i)
        if (text == kEventNames[i]) return AdEvent(i);
    return std::nullopt;
}

bool HouseAds::IsKind(const std::string& kind) {
    return KindIndex(kind) >= 0;
}

std::unique_ptr<HouseAds> HouseAds::Load(const std::string& folder) {
    const std::filesystem::path root(folder);
    const std::string file = (root / "ads.json").string();
    std::string why;
    auto text = ReadFile(root / "ads.json", kMaxCatalogueBytes, why);
    if (!text) throw std::runtime_error(file + ": " + why);
    const json document = json::parse(*text, nullptr, false);
    if (document.is_discarded()) throw std::runtime_error(file + ": not valid JSON");
    if (!document.is_object() || !document.contains("creatives") || !document["creatives"].is_array())
        throw std::runtime_error(file + ": must be an object with a \"creatives\" list");
    for (const auto& field : document.items())
        if (field.key() != "creatives")
            throw std::runtime_error(file + ": " + field.key() + ": unknown field");

    auto ads = std::make_unique<HouseAds>();
    const json& list = document["creatives"];
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = fmt::format("{}: creatives[{}]", file, i);
        AdCreative creative = ReadCreative(list[i], where);
        if (!ids.insert(creative.id).second)
            throw std::runtime_error(where + ".id: \"" + creative.id + "\" is listed twice");
        if (std::find(ads->mediaNames_.begin(), ads->mediaNames_.end(), creative.media) ==
            ads->mediaNames_.end()) {
            auto bytes = ReadFile(root / creative.media, kMaxMediaBytes, why);
            if (!bytes) throw std::runtime_error(where + ".media: " + creative.media + ": " + why);
            ads->mediaNames_.push_back(creative.media);
            ads->media_.push_back(
                {std::move(*bytes), creative.mediaType == "clip" ? "video/webm" : "image/png"});
        }
        ads->creatives_.push_back(std::move(creative));
    }
    // Allocated once the list is complete, since it needs the final count; the elements are
    // value-initialised, so counts start at zero.
    ads->counters_ = std::make_unique<Counters[]>(ads->creatives_.size());
    return ads;
}

const AdCreative* HouseAds::Pick(const std::string& kind) const {
    const int index = KindIndex(kind);
    if (index < 0) return nullptr;
    std::vector<const AdCreative*> ofKind;
    for (const AdCreative& creative : creatives_)
        if (creative.kind == kind) ofKind.push_back(&creative);
    if (ofKind.empty()) return nullptr;
    // The post-increment is atomic, so concurrent requests take different turns. With three
    // banners, turns 0, 1, 2, 3 pick positions 0, 1, 2, 0 in catalogue order. The empty check
    // above keeps the modulo from dividing by zero.
    return ofKind[turn_[std::size_t(index)]++ % ofKind.size()];
}

const AdCreative* HouseAds::Find(const std::string& id) const {
    for (const AdCreative& creative : creatives_)
        if (creative.id == id) return &creative;
    return nullptr;
}

const AdMedia* HouseAds::Media(const std::string& name) const {
    for (std::size_t i = 0; i < mediaNames_.size(); ++i)
        if (mediaNames_[i] == name) return &media_[i];
    return nullptr;
}

// The index comes from the element's address, so `creative` must be one that Pick or Find returned
// on this object; a copy would give a meaningless index.
void HouseAds::Count(const AdCreative& creative, AdEvent event) {
    const auto index = std::size_t(&creative - creatives_.data());
    ++counters_[index][std::size_t(event)];
}

std::uint64_t HouseAds::CountOf(const std::string& id, AdEvent event) const {
    const AdCreative* creative = Find(id);
    // Returns before counters_ is touched, which is null in a default-constructed catalogue.
    if (!creative) return 0;
    return counters_[std::size_t(creative - creatives_.data())][std::size_t(event)];
}

std::string HouseAds::RenderMetrics() const {
    // An empty catalogue renders nothing, not even the HELP and TYPE lines.
    if (creatives_.empty()) return "";
    std::string text;
    text += "# HELP luvora_ad_events_total House-ad events reported by clients, by creative and event.\n";
    text += "# TYPE luvora_ad_events_total counter\n";
    for (std::size_t i = 0; i < creatives_.size(); ++i) {
        for (std::size_t event = 0; event < kEventNames.size(); ++event) {
            // Ids are [a-z0-9-] (checked at load), so they need no label escaping.
            text += fmt::format("luvora_ad_events_total{{creative=\"{}\",event=\"{}\"}} {}\n",
                                creatives_[i].id, kEventNames[event], counters_[i][event].load());
        }
    }
    return text;
}

}  // namespace luvora::backend
