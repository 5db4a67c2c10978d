// Fuzzes input scripts: no crash, refusals on one line, and whatever is accepted writes out as
// text that reads back to the same script, event for event.
#include "engine/input/InputScript.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    luvora::InputScript script;
    const luvora::Status read = luvora::InputScript::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.jsonl", script);
    if (!read) {
        const std::string& error = read.Reason();
        if (error.find('\n') != std::string::npos || error.find('\r') != std::string::npos) std::abort();
        return 0;
    }
    luvora::InputScript again;
    if (!luvora::InputScript::Parse(script.ToText(), "again.jsonl", again)) std::abort();
    if (again.frameSeconds != script.frameSeconds || again.events != script.events) std::abort();
    return 0;
}
