#include "framework/formats/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

// Unique per process and call, so two writers of one file never share a temporary.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return fs::path(target.string() + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

std::string Cause(int error) { return " (" + std::string(std::strerror(error)) + ")"; }

// Puts the data into `temp` and syncs it, so the rename that follows cannot outrun the bytes.
void WriteSynced(const fs::path& temp, const fs::path& target, const void* data, std::size_t size) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw FileError(Describe(temp, "cannot create file" + Cause(error)), error);
    }
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw FileError(Describe(target, "write failed" + Cause(error)), error);
    }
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
    WriteSynced(temp, path, data, size);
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
