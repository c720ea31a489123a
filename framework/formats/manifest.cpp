#include "framework/formats/manifest.h"

namespace HallFramework {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool Contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

bool IsSectionLine(std::string_view trimmed) {
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

}  // namespace

void ManifestMap::Set(const std::string& key, std::string value, std::string raw) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].value = std::move(value);
        entries_[it->second].raw = std::move(raw);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.push_back({key, std::move(value), std::move(raw)});
}

const std::string* ManifestMap::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

std::vector<std::string> ManifestMap::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_) keys.push_back(e.key);
    return keys;
}

ManifestParse ParseManifest(std::string_view content, bool forNewVersion, const ManifestLimits& limits) {
    // Editors on the build machines may save a byte-order mark; it must not become part of the
    // first key.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

    ManifestParse result;
    auto refuse = [&](std::string why) {
        result.entries = ManifestMap();
        result.problems.clear();
        result.refused = std::move(why);
        return std::move(result);
    };
    int lineNumber = 0;
    for (std::string_view line : Split(content, '\n')) {
        ++lineNumber;
        if (line.size() > limits.maxLineBytes) {
            return refuse("line " + std::to_string(lineNumber) + " holds " + std::to_string(line.size()) +
                          " bytes, over the limit of " + std::to_string(limits.maxLineBytes));
        }
        const auto parts = Split(line, '=');
        if (parts.size() != 2) {
            const std::string_view trimmed = Trim(line);
            if (!trimmed.empty() && !IsSectionLine(trimmed)) {
                result.problems.push_back(
                    {lineNumber, std::string(Trim(line)), parts.size() == 1 ? "no \"=\"" : "more than one \"=\""});
            }
            continue;
        }
        const std::string key(parts[0]);
        const std::string_view rawValue = parts[1];
        const std::string_view trimmedValue = Trim(rawValue);
        const auto fields = Split(trimmedValue, ',');
        if (fields.size() == 2) {
            result.entries.Set(key, std::string(Trim(fields[0])), std::string(trimmedValue));
        } else if (!forNewVersion) {
            result.entries.Set(key, std::string(trimmedValue), std::string(trimmedValue));
        } else if (Contains(rawValue, kBaseGroupFlag)) {
            result.entries.Set(key, std::string(trimmedValue), std::string(trimmedValue));
        } else if (Contains(rawValue, kExtendGroupFlag)) {
            continue;
        } else {
            result.entries.Set(key, std::string(trimmedValue), std::string(trimmedValue));
        }
        if (result.entries.Size() > limits.maxKeys) {
            return refuse("more than " + std::to_string(limits.maxKeys) + " keys");
        }
    }
    return result;
}

std::optional<ManifestChecksum> ParseManifestChecksum(std::string_view raw) {
    const auto fields = Split(raw, ',');
    if (fields.size() < 2) return std::nullopt;
    const std::string_view size = Trim(fields[0]);
    const std::string_view crc = Trim(fields[1]);
    if (size.empty() || size.size() > 19 || size.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    if (crc.size() != 8 || crc.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return std::nullopt;
    ManifestChecksum sum;
    for (char c : size) sum.size = sum.size * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : crc) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        sum.crc32 = (sum.crc32 << 4) | static_cast<std::uint32_t>(digit);
    }
    return sum;
}

bool IsManifestProtected(std::string_view content) { return Contains(content, kEncryptionMarker); }

std::string DescribeManifestProblem(std::string_view manifestName, const ManifestProblem& problem) {
    // The line comes from the package: a long one is not copied into the log whole.
    constexpr std::size_t kShown = 200;
    std::string text = problem.text.size() > kShown ? problem.text.substr(0, kShown) + "..." : problem.text;
    return "Manifest " + std::string(manifestName) + ", line " + std::to_string(problem.line) + " ignored (" +
           problem.reason + "): " + text;
}

std::string DescribeManifestRefusal(std::string_view manifestName, const std::string& why) {
    return "Manifest " + std::string(manifestName) + " refused: " + why;
}

bool IsSafeManifestKey(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    for (char c : key) {
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    for (std::string_view step : Split(key, '/')) {
        if (step == ".." || step == "." || step.empty()) return false;
    }
    return true;
}

std::string FormatManifest(const std::vector<ManifestLine>& lines, bool isProtected) {
    std::string text;
    if (isProtected) {
        text += kEncryptionMarker;
        text += '\n';
    }
    for (const auto& line : lines) {
        text += line.key;
        text += '=';
        text += line.value;
        if (!line.flag.empty()) {
            text += ',';
            text += line.flag;
        }
        text += '\n';
    }
    return text;
}

}  // namespace HallFramework
