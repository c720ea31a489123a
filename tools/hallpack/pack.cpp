/*
 * Turns folders into zip archives and describes the resulting set in a manifest. PackSet checks
 * the options, then takes each sub-folder in sorted order: NamingFor picks the entry names,
 * PackFolder writes the archive, ProtectArchive may put a header in front, and BuildData measures
 * the finished file for its manifest line. The manifest follows the last archive. PackFolder and
 * ProtectArchive also work alone, since the steps pass results on only through arguments, return
 * values and the files on disk.
 */
#include "tools/hallpack/pack.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "framework/formats/file_io.h"
#include "framework/formats/manifest.h"
#include "framework/formats/protected_header.h"

namespace hallpack {
namespace fs = std::filesystem;
using HallFramework::Bytes;

namespace {

constexpr time_t kFixedEntryTime = 1780082635;  // entries carry the build's time, not the packer's

// Returns pairs of entry name and file path for the regular files below folder. For a folder
// baselua, with prefix "baselua/_" and lower case on, UI/Main.lua becomes baselua/_ui/main.lua.
std::vector<std::pair<std::string, fs::path>> CollectFiles(const fs::path& folder, const EntryNaming& naming) {
    std::vector<std::pair<std::string, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), folder).generic_string();
        if (naming.lowerCase) {
            for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        files.emplace_back(naming.prefix + name, entry.path());
    }
    // Directory iteration has no defined order; sorting by entry name makes the order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The build's data about a file: its size and CRC-32, so the group flag comes third and a loading
// read can leave "extend" archives out.
std::string BuildData(const fs::path& file) {
    // The whole file is read, header included if there is one. A file holding 123456789 gives
    // "9,cbf43926"; the CRC is padded to eight digits.
    const Bytes data = HallFramework::ReadFileBytes(file);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return std::to_string(data.size()) + "," + hex;
}

std::string ZipErrorText(zip_t* archive) { return zip_strerror(archive); }

}  // namespace

// The match is case-sensitive: Baselua gets the script layout with prefix "baselua/_", BaseLua
// gets the default one. The length test comes first because size() - 3 would wrap for a shorter
// name.
EntryNaming NamingFor(const std::string& archiveFolderName) {
    const bool isScripts =
        archiveFolderName.size() >= 3 && archiveFolderName.compare(archiveFolderName.size() - 3, 3, "lua") == 0;
    if (!isScripts) return {};
    std::string lower = archiveFolderName;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return {lower + "/_", true};
}

// Builds the zip under a temporary name beside the target and renames it at the end, so a failed
// run leaves an existing target as it was. Being in the same folder keeps the rename within one
// file system.
PackedArchive PackFolder(const fs::path& folder, const fs::path& target, const EntryNaming& naming) {
    if (!fs::is_directory(folder)) throw PackError("not a folder: " + folder.string());
    fs::create_directories(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    const fs::path temp = target.string() + ".packing";
    fs::remove(temp);

    int error = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string text = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw PackError("cannot create " + temp.string() + ": " + text);
    }
    PackedArchive packed;
    packed.fileName = target.filename().string();
    for (const auto& [name, path] : CollectFiles(folder, naming)) {
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (!source) {
            // The text is copied first, since zip_strerror points into the archive that
            // zip_discard frees.
            const std::string text = ZipErrorText(archive);
            zip_discard(archive);
            fs::remove(temp);
            throw PackError("cannot read " + path.string() + ": " + text);
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            const std::string text = ZipErrorText(archive);
            zip_discard(archive);
            fs::remove(temp);
            throw PackError("cannot add " + name + ": " + text);
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedEntryTime, 0);
        ++packed.entries;
    }
    // libzip reads the files and writes the zip here, so an unreadable file can show up as late as
    // this. On failure the archive stays open and has to be discarded.
    if (zip_close(archive) != 0) {
        const std::string text = ZipErrorText(archive);
        zip_discard(archive);
        fs::remove(temp);
        throw PackError("cannot write " + target.string() + ": " + text);
    }
    if (packed.entries == 0) {
        // libzip writes nothing for an empty archive; an empty set folder still gets a valid zip.
        static const Bytes kEmptyZip = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        HallFramework::WriteFileAtomically(temp, kEmptyZip);
    }
    std::error_code ec;
    // The error_code form does not throw, so the temporary file can be removed before the error is
    // reported.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp);
        throw PackError("cannot replace " + target.string() + ": " + ec.message());
    }
    packed.bytes = static_cast<std::size_t>(fs::file_size(target));
    return packed;
}

// The header depends on the file's current name, so an archive must have its final name before
// this runs; PackSet calls it after PackFolder's rename.
bool ProtectArchive(const fs::path& archive, const std::string& headerKey) {
    const std::string name = archive.filename().string();
    Bytes data = HallFramework::ReadFileBytes(archive);
    if (HallFramework::HasArchiveHeader(data, name, headerKey)) return false;
    const Bytes header = HallFramework::ArchiveHeaderFor(name, headerKey);
    data.insert(data.begin(), header.begin(), header.end());
    HallFramework::WriteFileAtomically(archive, data);
    return true;
}

std::vector<PackedArchive> PackSet(const SetOptions& options) {
    if (!fs::is_directory(options.source)) throw PackError("not a folder: " + options.source.string());
    if (options.protect && options.headerKey.empty()) throw PackError("a protected set needs a header key");
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(options.source)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    if (folders.empty())
        throw PackError(options.source.string() + " has no sub-folders: each sub-folder becomes one archive");
    std::sort(folders.begin(), folders.end());
    // Checked before anything is written. The packing loop only looks groups up by folder name, so
    // a misspelled one would otherwise go unnoticed.
    for (const auto& [folder, flag] : options.groups) {
        if (flag != HallFramework::kBaseGroupFlag && flag != HallFramework::kExtendGroupFlag) {
            throw PackError("group of " + folder + " must be \"base\" or \"extend\", not \"" + flag + "\"");
        }
        if (!fs::is_directory(options.source / folder)) throw PackError("group names no folder: " + folder);
    }

    std::vector<PackedArchive> packed;
    std::vector<HallFramework::ManifestLine> lines;
    for (const auto& folder : folders) {
        const std::string fileName = folder.filename().string() + options.extName;
        // The file name becomes a key in the manifest, where '=' and ',' could be taken for
        // separators; BuildData itself joins its fields with a comma.
        if (!HallFramework::IsSafeManifestKey(fileName) || fileName.find('=') != std::string::npos ||
            fileName.find(',') != std::string::npos) {
            throw PackError("folder name cannot be an archive name: " + folder.filename().string());
        }
        const EntryNaming naming = NamingFor(folder.filename().string());
        PackedArchive archive = PackFolder(folder, options.output / fileName, naming);
        archive.scripts = naming.lowerCase;
        // The header changes size and checksum, so it goes on before file_size and BuildData look
        // at the file.
        if (options.protect) ProtectArchive(options.output / fileName, options.headerKey);
        archive.bytes = static_cast<std::size_t>(fs::file_size(options.output / fileName));
        const auto group = options.groups.find(folder.filename().string());
        lines.push_back(
            {fileName, BuildData(options.output / fileName), group == options.groups.end() ? "" : group->second});
        packed.push_back(archive);
    }
    const std::string manifestName = options.module + options.manifestBase + ".ini";
    HallFramework::WriteFileAtomically(options.output / manifestName,
                                       HallFramework::FormatManifest(lines, options.protect));
    return packed;
}

}  // namespace hallpack
