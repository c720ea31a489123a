// Untrusted bytes from the data folder: manifests, protected text files and archives must be
// refused with an error, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/assets/asset_names.h"
#include "engine/assets/zip_reader.h"
#include "framework/formats/manifest.h"
#include "framework/formats/protected_header.h"
#include "framework/formats/protected_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same text goes through both parse modes, since one input may take different paths in
    // each.
    for (bool forLoading : {false, true}) {
        const auto parsed = HallFramework::ParseManifest(text, forLoading);
        for (const auto& e : parsed.entries.Entries()) (void)HallFramework::IsSafeManifestKey(e.key);
    }
    (void)HallFramework::XorTextUnits(text, HallFramework::kDefaultArchiveHeaderKey);
    // Only the decoder's own error type counts as a refusal; any other exception escapes and ends
    // the run as a finding.
    try {
        (void)HallFramework::DecodeProtectedText(HallFramework::Bytes(data, data + size),
                                                 HallFramework::kDefaultProtectedTextKey);
    } catch (const HallFramework::ProtectedTextError&) {}
    try {
        auto reader = engine::ZipReader::OpenMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.u3d");
        for (const auto& name : reader->EntryNames()) {
            (void)engine::ReducedAssetName(name);
            // Caught per entry, so one unreadable entry does not keep the later ones from being
            // read. The outer handler takes errors from opening the archive.
            try {
                (void)reader->Read(name);
            } catch (const engine::ArchiveError&) {}
        }
    } catch (const engine::ArchiveError&) {}
    return 0;
}
