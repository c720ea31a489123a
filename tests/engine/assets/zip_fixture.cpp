/*
 * Builds zip archives in memory with libzip, writes them to disk and gives each test its own
 * folder. Make's bytes can go straight to a reader or through Write into a TempDir.
 */
#include "zip_fixture.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>

namespace testzip {

std::vector<std::uint8_t> Make(const Entries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops its reference to the source. This extra one keeps the buffer alive
    // to be read back, and zip_source_free releases it.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
        // libzip reads the content only at zip_close and then releases it with free, hence a
        // malloc copy. The extra byte avoids a zero-sized allocation for empty content.
        void* copy = std::malloc(content.size() + 1);
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* s = zip_source_buffer(za, copy, content.size(), 1);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
    std::vector<std::uint8_t> out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(static_cast<std::size_t>(size));
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
    // Must run inside a test, since the folder is named after it.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("assets_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

}  // namespace testzip
