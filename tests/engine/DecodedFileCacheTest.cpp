// Decoded files kept for the process: decoded once, handed out as copies, decoded again when
// the file changes, and not kept at all unless asked.
#include "engine/DecodedFileCache.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

TEST(DecodedFileCache, DecodesAFileOnceUntilItChanges) {
    const std::string folder = testing::HeadlessGame::MakeTempFolder();
    const std::string path = folder + "/note.txt";
    std::ofstream(path) << "one";
    int decodes = 0;
    auto decode = [&](const std::string& file, std::string&) -> std::optional<std::string> {
        ++decodes;
        std::ifstream in(file);
        std::string text;
        in >> text;
        return text;
    };
    DecodedFileCache<std::string> cache;
    std::string error;

    DecodedFiles::SetKept(false);
    cache.Get(path, error, decode);
    cache.Get(path, error, decode);
    EXPECT_EQ(decodes, 2) << "nothing is kept unless asked";

    DecodedFiles::SetKept(true);
    EXPECT_EQ(cache.Get(path, error, decode), "one");
    EXPECT_EQ(cache.Get(path, error, decode), "one");
    EXPECT_EQ(decodes, 3);

    std::ofstream(path) << "three";  // another size
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    EXPECT_EQ(cache.Get(path, error, decode), "three");
    EXPECT_EQ(decodes, 4);

    EXPECT_EQ(cache.Get(folder + "/missing.txt", error, decode), "");  // no file: decoded every time
    DecodedFiles::SetKept(false);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace luvora
