#include "framework/encryption_file.h"

#include <algorithm>
#include <system_error>

#include "framework/formats/protected_header.h"

#include "framework/app_const.h"
#include "framework/formats/file_io.h"
#include "framework/util.h"

namespace HallFramework {
namespace fs = std::filesystem;

namespace {
std::string& KeySetting() {
    static std::string key(kDefaultArchiveHeaderKey);
    return key;
}
}  // namespace

const std::string& TALMOREX_EncryptionFile::Key() { return KeySetting(); }
void TALMOREX_EncryptionFile::SetKey(std::string key) { KeySetting() = std::move(key); }

std::string TALMOREX_EncryptionFile::TextEncrypt(std::string_view content, std::string_view secretKey) {
    return XorTextUnits(content, secretKey);
}

std::string TALMOREX_EncryptionFile::TextDecrypt(std::string_view content, std::string_view secretKey) {
    return XorTextUnits(content, secretKey);
}

void TALMOREX_EncryptionFile::SaveEncryption(const fs::path& filepath) {
    std::error_code ec;
    if (!fs::is_regular_file(filepath, ec)) return;
    std::string name = filepath.filename().string();
    if (name.find('_') != std::string::npos && name.find('.') != std::string::npos) {
        name = name.substr(0, name.rfind('_')) + TALMOREX_AppConst::ExtName;
    }
    const Bytes header = ArchiveHeaderFor(name, Key());
    Bytes data = ReadFileBytes(filepath);
    if (HasArchiveHeader(data, name, Key())) {
        Util::Log("已经加过密：" + filepath.string());
        return;
    }
    data.insert(data.begin(), header.begin(), header.end());
    WriteFileAtomically(filepath, data);
}

std::optional<Bytes> TALMOREX_EncryptionFile::LoadEncryption(const fs::path& filepath) {
    std::error_code ec;
    if (!fs::is_regular_file(filepath, ec)) {
        Util::Log("(EncryptionFile)文件不存在：" + filepath.string());
        return std::nullopt;
    }
    const std::string name = filepath.filename().string();
    const Bytes header = ArchiveHeaderFor(name, Key());
    Bytes data = ReadFileBytes(filepath);
    if (data.size() < header.size()) {
        throw ProtectedArchiveError("protected archive " + filepath.string() + " is " + std::to_string(data.size()) +
                                    " bytes, shorter than its " + std::to_string(header.size()) + "-byte header");
    }
    // A file protected under another name or key (or not at all) would lose real archive bytes.
    if (!std::equal(header.begin(), header.end(), data.begin())) {
        throw ProtectedArchiveError("protected archive " + filepath.string() +
                                    ": header does not match the file's name");
    }
    data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(header.size()));
    return data;
}

}  // namespace HallFramework
