#pragma once
// The archive manifest: lines of name "=" value, an optional group flag after a comma, and the
// "[Encryption]" marker that says the set's archives carry the name-keyed header.
#include <cstddef>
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
    };

    void Set(const std::string& key, std::string value);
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
};

// forNewVersion false reads for the copy step (every entry line counts); true reads for loading,
// where some "extend" lines are left out.
ManifestParse ParseManifest(std::string_view content, bool forNewVersion);

bool IsManifestProtected(std::string_view content);

// One log line for a skipped line, naming the manifest it came from.
std::string DescribeManifestProblem(std::string_view manifestName, const ManifestProblem& problem);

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
