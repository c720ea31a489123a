#pragma once
// Packing: one archive per source folder, the set's manifest beside them, and the name-keyed
// header on every archive of a protected set.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace hallpack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SetOptions {
    std::filesystem::path source;  // each sub-folder becomes one archive named after it
    std::filesystem::path output;  // archives and manifest are written here
    std::string module;            // empty: the hall's set ("Assets.ini"); else "<module>Assets.ini"
    std::string extName = ".u3d";
    std::string manifestBase = "Assets";
    bool protect = false;                       // adds "[Encryption]" and the header on every archive
    std::string headerKey;                      // the build's header key
    std::map<std::string, std::string> groups;  // archive folder -> "base" or "extend"
};

struct PackedArchive {
    std::string fileName;
    std::size_t entries = 0;
    std::size_t bytes = 0;
    bool scripts = false;  // a script archive (its folder's name ends in "lua")
};

// How entries are named: paths relative to the folder, '/'-separated, after `prefix`.
struct EntryNaming {
    std::string prefix;
    bool lowerCase = false;
};

// Zips every regular file below folder (sorted, with a fixed time so builds repeat byte for
// byte) into target, atomically.
PackedArchive PackFolder(const std::filesystem::path& folder, const std::filesystem::path& target,
                         const EntryNaming& naming = {});

// Script archives (folder names ending in "lua") hold "<archive>/_<path in lower case>", the
// layout the script loader reads its module paths from.
EntryNaming NamingFor(const std::string& archiveFolderName);

// Puts the header of the file's own name in front of an archive unless it carries it already.
// Returns false when it was already protected.
bool ProtectArchive(const std::filesystem::path& archive, const std::string& headerKey);

// Packs a whole set (a source folder without sub-folders is an error) and writes its manifest last, so a failed pack
// leaves no manifest that names missing archives.
std::vector<PackedArchive> PackSet(const SetOptions& options);

}  // namespace hallpack
