#pragma once
// The archive manifest: lines of name "=" value, an optional group flag after a comma, and the
// "[Encryption]" marker that says the set's archives carry the name-keyed header.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HallFramework {

inline constexpr std::string_view kEncryptionMarker = "[Encryption]";
inline constexpr std::string_view kBaseGroupFlag = "base";
inline constexpr std::string_view kExtendGroupFlag = "extend";

// Keys in the order of their first appearance; a repeated key keeps its place and takes the
// later value.
class ManifestMap {
public:
    struct Entry {
        std::string key;
        std::string value;
        std::string raw;  // the whole value text, trimmed (hallpack's "size,crc[,group]")
    };

    void Set(const std::string& key, std::string value, std::string raw = {});
    const std::string* Find(const std::string& key) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Keys() const;
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A line that is neither an entry nor an empty or section line.
struct ManifestProblem {
    int line = 0;  // from 1
    std::string text;
    std::string reason;
};

struct ManifestParse {
    ManifestMap entries;
    std::vector<ManifestProblem> problems;
    std::string refused;  // set when the whole manifest is refused (then it has no entries)
};

// A manifest comes with the package: bounds on what it may make the host do. Settings.
struct ManifestLimits {
    std::size_t maxKeys = 100000;
    std::size_t maxLineBytes = 64 * 1024;
};

// forNewVersion false reads for the copy step (every entry line counts); true reads for loading,
// where some "extend" lines are left out. A manifest over a limit is refused whole.
ManifestParse ParseManifest(std::string_view content, bool forNewVersion, const ManifestLimits& limits = {});

// The size and CRC-32 hallpack writes as the first two fields of an entry's value, when the
// value holds them.
struct ManifestChecksum {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};
std::optional<ManifestChecksum> ParseManifestChecksum(std::string_view raw);

bool IsManifestProtected(std::string_view content);

// One log line for a skipped line, naming the manifest it came from.
std::string DescribeManifestProblem(std::string_view manifestName, const ManifestProblem& problem);
// One log line for a manifest refused whole.
std::string DescribeManifestRefusal(std::string_view manifestName, const std::string& why);

// A key names a file below the manifest's folder; one that could reach outside it (a parent
// step, an absolute path, a backslash or drive form, a control character) is refused.
bool IsSafeManifestKey(std::string_view key);

// What the packer writes: the marker line first when protected, then one line per entry.
struct ManifestLine {
    std::string key;
    std::string value;
    std::string flag;  // "", "base" or "extend"
};
std::string FormatManifest(const std::vector<ManifestLine>& lines, bool isProtected);

}  // namespace HallFramework
