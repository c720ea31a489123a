#pragma once
// Builds real zip archives for the tests.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testzip {

using Entries = std::map<std::string, std::string>;  // entry path -> content

std::vector<std::uint8_t> Make(const Entries& entries);
void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder per test, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

}  // namespace testzip
