// Reading JSON that comes from outside the program: size and nesting limits, and quoting of
// outside text in messages.
#include "engine/CheckedJson.h"

#include "engine/FileSystem.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace luvora {

namespace {

void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
        out += fmt::format("\\u{:04x}", byte);
    } else {
        out += c;
    }
}

/// Where a cut may fall: never inside a UTF-8 sequence, so the message stays valid text.
std::size_t CutPoint(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

bool IsPlainKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '/' || c == '.' || c == ' ';
}

/// A first pass over the text that builds nothing and stops at the first value nested too
/// deep. (The library's parser callback could drop deep values too, but it rescans every
/// finished object's parent, which is quadratic in the length of an array of objects.)
template <typename Json>
class DepthCheck final : public nlohmann::json_sax<Json> {
public:
    using Base = nlohmann::json_sax<Json>;
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(typename Base::number_integer_t) override { return true; }
    bool number_unsigned(typename Base::number_unsigned_t) override { return true; }
    bool number_float(typename Base::number_float_t, const typename Base::string_t&) override { return true; }
    bool string(typename Base::string_t&) override { return true; }
    bool binary(typename Base::binary_t&) override { return true; }
    bool key(typename Base::string_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Open() {
        tooDeep = ++depth_ > kMaxJsonDepth;
        return !tooDeep;
    }
    bool Close() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

template <typename Json>
Status Parse(std::string_view text, Json& out, std::size_t maxBytes) {
    if (text.size() > maxBytes) return Status::Failure(fmt::format("larger than {} bytes", maxBytes));
    DepthCheck<Json> check;
    const bool valid = Json::sax_parse(text, &check);
    if (check.tooDeep) return Status::Failure(fmt::format("nests deeper than {} levels", kMaxJsonDepth));
    if (!valid) return Status::Failure("not valid JSON");
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return Status::Failure("not valid JSON");
    out = std::move(parsed);
    return Status::Ok();
}

}  // namespace

std::string Quote(std::string_view text) {
    const std::size_t cut = CutPoint(text, kMaxQuotedChars);
    std::string out = "\"";
    for (std::size_t i = 0; i < cut; ++i) AppendEscaped(out, text[i]);
    out += '"';
    if (cut < text.size()) out += "...";
    return out;
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += c;
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string KeyForPath(std::string_view key) {
    bool plain = !key.empty() && key.size() <= kMaxQuotedChars;
    for (char c : key) plain = plain && IsPlainKeyChar(c);
    return plain ? std::string(key) : Quote(key);
}

Status ParseCheckedJson(std::string_view text, nlohmann::json& out, std::size_t maxBytes) {
    return Parse(text, out, maxBytes);
}

Status ParseCheckedJson(std::string_view text, nlohmann::ordered_json& out, std::size_t maxBytes) {
    return Parse(text, out, maxBytes);
}

Status ReadCheckedJson(const std::string& path, nlohmann::json& out, std::size_t maxBytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Refused before reading, so that a huge file never reaches memory.
    if (!error && size > maxBytes) return Status::Failure(fmt::format("larger than {} bytes", maxBytes));
    const auto text = ReadWholeFile(path);
    if (!text) return Status::Failure("cannot read the file");
    return ParseCheckedJson(*text, out, maxBytes);
}

namespace {
template <typename Json>
std::optional<float> FiniteFloatOf(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    // The float's largest value plus half a step: every double below it rounds to a finite
    // float (3.4028235e38, the shortest spelling of the largest float, is just above it).
    constexpr double kRoundsToInfinity = 3.4028235677973366e38;
    const double number = value.template get<double>();
    if (!(std::fabs(number) < kRoundsToInfinity)) return std::nullopt;
    return static_cast<float>(number);
}
}  // namespace

std::optional<float> FiniteFloat(const nlohmann::json& value) {
    return FiniteFloatOf(value);
}

std::optional<float> FiniteFloat(const nlohmann::ordered_json& value) {
    return FiniteFloatOf(value);
}

}  // namespace luvora
