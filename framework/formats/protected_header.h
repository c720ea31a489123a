#pragma once
// The name-keyed archive header: the archive file's own name XOR-ed unit by unit (UTF-16) with a
// key, written as UTF-8 in front of the unchanged archive bytes.
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/formats/file_io.h"

namespace HallFramework {

// The build's header key. A setting: packer and loader must use the same text.
inline constexpr std::string_view kDefaultArchiveHeaderKey = "TalmorexHallArchiveKey2026";

// Each UTF-16 unit of content XOR the key's unit at the same index modulo the key's length; the
// operation is its own inverse. Input and output are UTF-8.
std::string XorTextUnits(std::string_view content, std::string_view key);

// The header bytes for an archive shipped under fileName (no folder, extension included).
Bytes ArchiveHeaderFor(std::string_view fileName, std::string_view key);

// True when data starts with the header of fileName and holds something after it.
bool HasArchiveHeader(const Bytes& data, std::string_view fileName, std::string_view key);

}  // namespace HallFramework
