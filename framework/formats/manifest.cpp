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

void ManifestMap::Set(const std::string& key, std::string value) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.push_back({key, std::move(value)});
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

ManifestParse ParseManifest(std::string_view content, bool forNewVersion) {
    // Editors on the build machines may save a byte-order mark; it must not become part of the
    // first key.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

    ManifestParse result;
    int lineNumber = 0;
    for (std::string_view line : Split(content, '\n')) {
        ++lineNumber;
        const auto parts = Split(line, '=');
        if (parts.size() != 2) {
            const std::string_view trimmed = Trim(line);
            if (!trimmed.empty() && !IsSectionLine(trimmed)) {
                result.problems.push_back({lineNumber, std::string(Trim(line)),
                                           parts.size() == 1 ? "no \"=\"" : "more than one \"=\""});
            }
            continue;
        }
        const std::string key(parts[0]);
        const std::string_view rawValue = parts[1];
        const std::string_view trimmedValue = Trim(rawValue);
        const auto fields = Split(trimmedValue, ',');
        if (fields.size() == 2) {
            result.entries.Set(key, std::string(Trim(fields[0])));
        } else if (!forNewVersion) {
            result.entries.Set(key, std::string(trimmedValue));
        } else if (Contains(rawValue, kBaseGroupFlag)) {
            result.entries.Set(key, std::string(trimmedValue));
        } else if (Contains(rawValue, kExtendGroupFlag)) {
            continue;
        } else {
            result.entries.Set(key, std::string(trimmedValue));
        }
    }
    return result;
}

bool IsManifestProtected(std::string_view content) { return Contains(content, kEncryptionMarker); }

std::string DescribeManifestProblem(std::string_view manifestName, const ManifestProblem& problem) {
    return "Manifest " + std::string(manifestName) + ", line " + std::to_string(problem.line) + " ignored (" +
           problem.reason + "): " + problem.text;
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
