// House advertisements: the creatives catalogue (content/ads/ads.json), picking one of a kind,
// the media files it names, and the events clients report per creative.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora::backend {

/// What a client reports about a creative it showed.
enum class AdEvent { Impression, Click, Completion };

/// "impression", "click", "completion"; nothing for any other text.
std::optional<AdEvent> ParseAdEvent(const std::string& text);

/// One advertisement of the catalogue.
struct AdCreative {
    std::string id;            ///< [a-z0-9-], 1-64 bytes, unique
    std::string kind;          ///< "banner", "interstitial" or "rewarded"
    std::string media;         ///< file name in the catalogue's folder
    std::string mediaType;     ///< "picture" (PNG) or "clip" (WebM)
    double duration = 0;       ///< seconds, clips only
    std::string title;         ///< the headline
    std::string callToAction;  ///< the button's text
    std::string feature;       ///< the game feature it advertises ("skins", "endless", ...)
};

/// A media file of the catalogue, read into memory at start.
struct AdMedia {
    std::string bytes;
    std::string contentType;  ///< "image/png" or "video/webm"
};

/// The catalogue, immutable once loaded, and the event counters (atomics: any thread may count).
class HouseAds {
public:
    /// No creatives: every request is a no fill.
    HouseAds() = default;

    /// Reads `folder`/ads.json and every media file it names. Throws std::runtime_error with
    /// one line naming the file and the entry (`content/ads/ads.json: creatives[2].media: ...`).
    static std::unique_ptr<HouseAds> Load(const std::string& folder);

    /// True for "banner", "interstitial" and "rewarded".
    static bool IsKind(const std::string& kind);

    /// The next creative of `kind`, in turn (each request gets the one after the last); none
    /// when the catalogue has none of that kind.
    const AdCreative* Pick(const std::string& kind) const;
    const AdCreative* Find(const std::string& id) const;
    /// The media file of that name when the catalogue lists it; none for any other name.
    const AdMedia* Media(const std::string& name) const;

    void Count(const AdCreative& creative, AdEvent event);
    std::uint64_t CountOf(const std::string& id, AdEvent event) const;

    /// The counters in the Prometheus text format: luvora_ad_events_total{creative,event}.
    std::string RenderMetrics() const;

    const std::vector<AdCreative>& creatives() const { return creatives_; }

private:
    using Counters = std::array<std::atomic<std::uint64_t>, 3>;

    std::vector<AdCreative> creatives_;
    std::vector<std::string> mediaNames_;
    std::vector<AdMedia> media_;                                // parallel to mediaNames_
    std::unique_ptr<Counters[]> counters_;                      // parallel to creatives_
    mutable std::array<std::atomic<std::uint64_t>, 3> turn_{};  // per kind
};

}  // namespace luvora::backend
