#pragma once
// A hall package of incompressible archives for the boot benchmarks: `count` sub-folders
// hall_part<first + i> of one file of `bytes` random bytes, packed and protected.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "framework/encryption_file.h"
#include "tools/hallpack/pack.h"

namespace bench {

inline std::filesystem::path PackRandomArchives(const std::filesystem::path& source,
                                                const std::filesystem::path& output, int count, std::size_t bytes,
                                                int first, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(bytes, '\0');
    for (int i = 0; i < count; ++i) {
        for (auto& c : data) c = static_cast<char>(random());
        const std::filesystem::path folder = source / ("hall_part" + std::to_string(first + i));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "data.bytes", std::ios::binary) << data;
    }
    hallpack::SetOptions options;
    options.source = source;
    options.output = output;
    options.protect = true;
    options.headerKey = HallFramework::TALMOREX_EncryptionFile::Key();
    hallpack::PackSet(options);
    return output;
}

}  // namespace bench
