// Fuzzes the compact level reader and the expansion into a scene document: no crash, refusals
// on one line, and whatever it accepts expands into a document of the template's shape.
#include "engine/CheckedJson.h"
#include "game/levels/LevelDescription.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const nlohmann::json& Template() {
    static const nlohmann::json levelTemplate = [] {
        nlohmann::json json;
        if (luvora::ReadCheckedJson(std::string(LUVORA_SOURCE_DIR) + "/" + luvora::kLevelTemplatePath, json))
            std::abort();
        return json;
    }();
    return levelTemplate;
}

bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json& levelTemplate = Template();
    nlohmann::json document;
    if (auto error =
            luvora::ParseCheckedJson(std::string_view(reinterpret_cast<const char*>(data), size), document)) {
        if (!OneLine(*error)) std::abort();
        return 0;
    }
    // Seeds are whole level files; their "level" object is what the reader takes.
    const nlohmann::json& level =
        document.is_object() && document.contains("level") ? document["level"] : document;
    luvora::LevelDescription description;
    if (auto error = luvora::ParseLevelDescription(level, description)) {
        if (!OneLine(*error)) std::abort();
        return 0;
    }
    nlohmann::json expanded;
    if (auto error = luvora::ExpandLevel(description, levelTemplate, expanded)) std::abort();
    if (!expanded.is_object() || !expanded["objects"].is_array()) std::abort();
    return 0;
}
