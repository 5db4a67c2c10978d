// Moving a damaged save aside and keeping the number of copies small.
#include "game/profile/DamagedSaveCopies.h"

#include <algorithm>
#include <filesystem>

namespace luvora {

namespace fs = std::filesystem;

namespace {

std::string CopyPrefix(const std::string& path) {
    return path + ".damaged";
}

std::string Stamp(std::time_t now) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::vector<std::string> DamagedCopies(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = CopyPrefix(file.filename().string());
    std::vector<std::string> copies;
    std::error_code error;
    fs::directory_iterator entries(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // The bare ".damaged" is the one copy older versions kept; the dated names sort by time.
        if (name == prefix || name.rfind(prefix + "-", 0) == 0) copies.push_back(entries->path().string());
    }
    // "x.damaged" < "x.damaged-20261225-071500" < "x.damaged-20261225-071500-02" < the next second.
    std::sort(copies.begin(), copies.end());
    return copies;
}

Status KeepDamagedCopy(const std::string& path, std::time_t now, std::string& copy) {
    const std::string base = CopyPrefix(path) + "-" + Stamp(now);
    copy = base;
    std::error_code code;
    for (int n = 2; fs::exists(fs::symlink_status(copy, code)); ++n) {
        copy = base + (n < 10 ? "-0" : "-") + std::to_string(n);  // two digits keep the names in order
    }
    fs::rename(path, copy, code);
    if (code) return Status::Failure("cannot move " + path + " to " + copy + ": " + code.message());
    const std::vector<std::string> copies = DamagedCopies(path);
    for (std::size_t i = 0; i + kDamagedCopiesKept < copies.size(); ++i) fs::remove(copies[i], code);
    return Status::Ok();
}

}  // namespace luvora
