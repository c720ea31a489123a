/*
 * Keeps text files encoded on disk under one process-wide key. Saving encodes the text and hands
 * the result to an atomic write; loading reads the bytes and decodes them with the key held at
 * that moment. A file therefore reads back only under the key it was saved with, so SetKey has to
 * come before the first load or save that depends on it.
 */
#include "framework/xxtea_file.h"

#include <algorithm>
#include <system_error>

#include "framework/formats/protected_text.h"

#include "framework/formats/file_io.h"
#include "framework/util.h"

namespace HallFramework {
namespace fs = std::filesystem;

namespace {
std::string& KeySetting() {
    // Built on first use, so static initialisers elsewhere can call Key() or SetKey() at any time.
    // Key() hands out a reference to this string, so a later SetKey shows through it.
    static std::string key(kDefaultProtectedTextKey);
    return key;
}
}  // namespace

const std::string& TALMOREX_XXTeaFile::Key() { return KeySetting(); }
void TALMOREX_XXTeaFile::SetKey(std::string key) { KeySetting() = std::move(key); }

void TALMOREX_XXTeaFile::SaveFileByXXTea(const fs::path& strName, std::string_view pData) {
    try {
        WriteFileAtomically(strName, EncodeProtectedText(pData, Key()));
    } catch (const FileError& e) {
        Util::LogError("save " + strName.string() + " error:" + e.what());
        throw;
    }
}

std::string TALMOREX_XXTeaFile::LoadFileByXXTea(const fs::path& strName) {
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw; it counts as missing and gives
    // "" without a log line.
    if (!fs::exists(strName, ec)) return "";
    try {
        return DecodeProtectedText(ReadFileBytes(strName), Key());
    } catch (const std::exception& e) {
        Util::LogError("read " + strName.string() + " error:" + e.what());
        return "";
    }
}

bool TALMOREX_XXTeaFile::ByteCopy(const Bytes& Sdata, std::size_t Sindex, Bytes& Tdata, std::size_t Tindex,
                                  std::size_t length) {
    // Subtracting after the index check keeps the sums from wrapping. With 10 source bytes and
    // Sindex 8, 2 remain, so length 3 is refused; Sindex 10 passes only with length 0.
    if (Sindex > Sdata.size() || length > Sdata.size() - Sindex || Tindex > Tdata.size() ||
        length > Tdata.size() - Tindex) {
        Util::LogError("ByteCopy:range out of bounds (source " + std::to_string(Sdata.size()) + " from " +
                       std::to_string(Sindex) + ", target " + std::to_string(Tdata.size()) + " from " +
                       std::to_string(Tindex) + ", length " + std::to_string(length) + ")");
        return false;
    }
    std::copy_n(Sdata.begin() + static_cast<std::ptrdiff_t>(Sindex), length,
                Tdata.begin() + static_cast<std::ptrdiff_t>(Tindex));
    return true;
}

}  // namespace HallFramework
