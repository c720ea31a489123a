#include "framework/formats/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace HallFramework {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, const std::string& what) { return what + ": " + path.string(); }

constexpr std::string_view kTemporaryMark = ".partial-";

// Unique per process and call, so two writers of one file never share a temporary.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return fs::path(target.string() + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
}

// The writer's process id of a temporary's name, or -1 when the name is not one.
long TemporaryOwner(const std::string& name) {
    const auto at = name.rfind(kTemporaryMark);
    if (at == std::string::npos) return -1;
    const std::string rest = name.substr(at + kTemporaryMark.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return -1;
    if (rest.find_first_not_of("0123456789-") != std::string::npos) return -1;
    return std::stol(rest.substr(0, dash));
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

fs::path TemporaryPathFor(const fs::path& target) { return TemporaryBeside(target); }

int RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        const long owner = TemporaryOwner(it->path().filename().string());
        if (owner >= 0 && owner != static_cast<long>(::getpid())) stale.push_back(it->path());
    }
    for (const auto& path : stale) {
        if (fs::remove(path, ec)) ++removed;
    }
    return removed;
}

int RemoveStaleTemporariesOf(const fs::path& target) {
    int removed = 0;
    std::error_code ec;
    const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
    std::vector<fs::path> stale;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || !it->is_regular_file(ec)) continue;
        const long owner = TemporaryOwner(name);
        if (owner >= 0 && owner != static_cast<long>(::getpid())) stale.push_back(it->path());
    }
    for (const auto& path : stale) {
        if (fs::remove(path, ec)) ++removed;
    }
    return removed;
}

void SyncFileSystemOf(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw FileError(Describe(path, "cannot open for sync" + Cause(error)), error);
    }
    const int result = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) throw FileError(Describe(path, "sync failed" + Cause(error)), error);
}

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
