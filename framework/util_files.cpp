/*
 * Moves text and bytes between memory and disk, and lists, measures, digests and removes files.
 * ReadFile, ReadBytes and the single-file deletes test the path with IsFile first, so a missing
 * file gives an empty result or no action, while a failure on an existing one throws. Text and
 * byte writes end in WriteFileAtomically, and WriteFile and WriteBytes create the parent folder
 * before it. The calls share no state in memory; what they have in common is the disk.
 */
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "framework/formats/file_io.h"
#include "framework/text_codec.h"
#include "framework/util.h"
#include "framework/xxtea_file.h"

namespace fs = std::filesystem;

namespace HallFramework {
namespace {

// Takes the reason from errno, so it must run right after the failing call, before anything else
// can overwrite that value.
[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowErrno("cannot open", path);
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file is no error here: the copy then marks ss as failed, not in, and the result is
    // an empty string.
    if (in.bad()) ThrowErrno("cannot read", path);
    return ss.str();
}

bool IsFile(const std::string& path) {
    // The error_code overload turns a failed lookup, such as a missing path, into false instead of
    // an exception.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsDir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string HexLower(const unsigned char* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

bool Matches(const std::string& pattern, const std::string& name) {
    // fnmatch returns 0 on a match. With no flags the test is case-sensitive and * also matches a
    // leading dot, so "*.txt" accepts ".txt" but not "A.TXT".
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// The pattern is compared with the bare file name, not the path. Folders are entered on recursion
// but stay in place, even when they end up empty.
void DeleteMatching(const fs::path& dir, const std::string& pattern, bool recursion) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_directory()) {
            if (recursion) DeleteMatching(entry.path(), pattern, recursion);
        } else if (Matches(pattern, entry.path().filename().string())) {
            fs::remove(entry.path());
        }
    }
}

}  // namespace

// Expects a file path and creates the folder above it: "a/b/c.txt" and "a/b/" both give "a/b", but
// "a/b" gives just "a". A path with no slash, or with its last slash at position 0, needs no
// folder.
void Util::CreateDirectory(const std::string& path) {
    auto cut = path.rfind('/');
    if (cut == std::string::npos || cut == 0) return;
    std::string dir = path.substr(0, cut);
    if (!IsDir(dir)) fs::create_directories(dir);
}

bool Util::HasFile(const std::string& path) { return IsFile(path); }

std::string Util::ReadFile(const std::string& path) {
    if (!IsFile(path)) return "";
    std::string raw = ReadAll(path);
    // The byte order mark picks the decoding: EF BB BF is UTF-8 and its three bytes are dropped,
    // FF FE is little-endian UTF-16 and FE FF big-endian. Text without a mark is taken as UTF-8.
    if (raw.starts_with("\xEF\xBB\xBF")) return text::SanitizeUtf8(raw.substr(3));
    bool le = raw.starts_with("\xFF\xFE"), be = raw.starts_with("\xFE\xFF");
    if (le || be) {
        std::u16string units;
        // Starts after the two-byte mark and joins byte pairs, so FF FE 41 00 gives 0x0041, "A".
        // An odd last byte is ignored.
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
            auto a = static_cast<unsigned char>(raw[i]), b = static_cast<unsigned char>(raw[i + 1]);
            units += static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        return text::Utf16ToUtf8(units);
    }
    return text::SanitizeUtf8(raw);
}

void Util::WriteFile(const std::string& path, const std::string& content) {
    CreateDirectory(path);
    WriteFileAtomically(path, content);
}

// No value means there is no such file; an existing empty file gives an empty array.
std::optional<Bytes> Util::ReadBytes(const std::string& path) {
    if (!IsFile(path)) return std::nullopt;
    std::string data = ReadAll(path);
    return Bytes(data.begin(), data.end());
}

void Util::WriteBytes(const std::string& path, const Bytes& content) {
    CreateDirectory(path);
    WriteFileAtomically(path, std::string(content.begin(), content.end()));
}

// Each line gets a closing newline, the last one too. The CreateDirectory step that WriteFile
// takes is not done here.
void Util::WriteAllLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    WriteFileAtomically(path, text);
}

void Util::DeleteFile(const std::string& path) {
    if (IsFile(path)) fs::remove(path);
}

void Util::RemoveFile(const std::string& path) {
    if (GetPlatform() == "WIN32" && IsFile(path)) {
        std::string del = path + ".del";
        fs::rename(path, del);
        fs::remove(del);
    }
    if (IsFile(path)) fs::remove(path);
}

// A missing source counts as success and leaves newpath untouched. Otherwise an existing target is
// removed before the move, and any exception on the way becomes false.
bool Util::RenameFile(const std::string& path, const std::string& newpath) {
    try {
        if (IsFile(path)) {
            RemoveFile(newpath);
            fs::rename(path, newpath);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void Util::DeleteDirectory(const std::string& path) {
    if (IsDir(path)) fs::remove_all(path);
}

void Util::ClearDirectory(const std::string& path) {
    std::string dir = path;
    if (dir.empty() || dir.back() != '/') dir += "/";
    if (IsDir(dir)) fs::remove_all(dir);
    fs::create_directories(dir);
}

// A folder that does not exist yet is created empty rather than reported.
void Util::DeleteSomeKindFiles(const std::string& dirPath, const std::string& pattern, bool recursion) {
    if (IsDir(dirPath)) {
        DeleteMatching(dirPath, pattern, recursion);
    } else {
        ClearDirectory(dirPath);
    }
}

// The extension is a whole fnmatch pattern such as "*.lua", not a bare suffix. Subfolders are not
// searched, and the names come without their folder, in directory order.
std::optional<std::vector<std::string>> Util::GetAllFileNameWithExtension(const std::string& path,
                                                                          const std::string& extension) {
    if (!IsDir(path)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        if (Matches(extension, name)) names.push_back(name);
    }
    return names;
}

std::int64_t Util::GetFilesSizeEndsWith(const std::string& dirPath, const std::string& endStr) {
    if (!IsDir(dirPath)) {
        ClearDirectory(dirPath);
        return 0;
    }
    std::int64_t total = 0;
    for (const auto& entry : fs::directory_iterator(dirPath)) {
        // This is a plain suffix test, not a pattern as in DeleteSomeKindFiles, so "*" would be
        // taken literally.
        if (entry.is_regular_file() && entry.path().string().ends_with(endStr))
            total += static_cast<std::int64_t>(entry.file_size());
    }
    return total;
}

std::string Util::md5file(const std::string& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) ThrowErrno("cannot open", file);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        char buf[65536];
        // The last, shorter read fails but still reports its bytes through gcount, so both
        // conditions are needed. A file of 70000 bytes arrives as 65536 and then 4464.
        while (in.read(buf, sizeof buf) || in.gcount() > 0)
            EVP_DigestUpdate(ctx, buf, static_cast<size_t>(in.gcount()));
        // The stream's state is noted here and acted on after the digest context is freed, so a
        // read error does not leak the context.
        bool bad = in.bad();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx, digest, &n);
        EVP_MD_CTX_free(ctx);
        if (bad) ThrowErrno("cannot read", file);
        return HexLower(digest, n);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::string Util::LoadFileByXXTea(const std::string& path) { return TALMOREX_XXTeaFile::LoadFileByXXTea(path); }

void Util::SaveFileByXXTea(const std::string& path, const std::string& content) {
    TALMOREX_XXTeaFile::SaveFileByXXTea(path, content);
}

}  // namespace HallFramework
