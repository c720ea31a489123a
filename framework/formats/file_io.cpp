#include "framework/formats/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace HallFramework {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, const std::string& what) {
    return what + ": " + path.string();
}

fs::path TemporaryBeside(const fs::path& target) {
    return fs::path(target.string() + ".partial");
}

template <typename Container>
Container ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(Describe(path, std::string("cannot open file (") + std::strerror(errno) + ")"));
    Container data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) throw FileError(Describe(path, "cannot size file"));
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    if (!data.empty()) in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!in) throw FileError(Describe(path, "read failed"));
    return data;
}

}  // namespace

Bytes ReadFileBytes(const fs::path& path) { return ReadAll<Bytes>(path); }
std::string ReadFileText(const fs::path& path) { return ReadAll<std::string>(path); }

void WriteFileAtomically(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) throw FileError(Describe(path.parent_path(), "cannot create folder (" + ec.message() + ")"));
    }
    const fs::path temp = TemporaryBeside(path);
    {
        std::FILE* out = std::fopen(temp.c_str(), "wb");
        if (!out) throw FileError(Describe(temp, std::string("cannot create file (") + std::strerror(errno) + ")"));
        const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
        const bool flushed = std::fflush(out) == 0;
        const bool closed = std::fclose(out) == 0;
        if (!written || !flushed || !closed) {
            fs::remove(temp, ec);
            throw FileError(Describe(path, "write failed"));
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw FileError(Describe(path, "cannot replace file (" + ec.message() + ")"));
    }
}

void CopyFileAtomically(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) throw FileError(Describe(from, "no such file"));
    if (to.has_parent_path()) {
        fs::create_directories(to.parent_path(), ec);
        if (ec) throw FileError(Describe(to.parent_path(), "cannot create folder (" + ec.message() + ")"));
    }
    const fs::path temp = TemporaryBeside(to);
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw FileError(Describe(to, "copy from " + from.string() + " failed (" + ec.message() + ")"));
    }
}

}  // namespace HallFramework
