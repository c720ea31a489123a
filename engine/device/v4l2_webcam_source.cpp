#include "engine/device/v4l2_webcam_source.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/debug.h"

namespace engine {
namespace {

int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// The card name of a capture device, or "" when the path is not one.
std::string CardName(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    v4l2_capability cap{};
    std::string name;
    if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        const unsigned caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
            name.assign(reinterpret_cast<const char*>(cap.card),
                        strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    }
    close(fd);
    return name;
}

struct Found {
    std::string name, path;
};

std::vector<Found> Scan() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev", ec))
        if (e.path().filename().string().rfind("video", 0) == 0) paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<Found> out;
    for (const auto& p : paths) {
        std::string card = CardName(p);
        if (card.empty()) continue;
        bool taken = std::any_of(out.begin(), out.end(), [&](const Found& f) { return f.name == card; });
        out.push_back({taken ? p : card, p});
    }
    return out;
}

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

V4l2WebCamSource::~V4l2WebCamSource() { Stop(); }

std::vector<WebCamDevice> V4l2WebCamSource::List() {
    std::vector<WebCamDevice> out;
    for (const auto& f : Scan()) out.push_back({f.name, false});
    return out;
}

std::shared_ptr<WebCamSource> V4l2WebCamSource::Open(const std::string& name) {
    for (const auto& f : Scan())
        if (f.name == name) return std::make_shared<V4l2WebCamSource>(f.path);
    return nullptr;
}

bool V4l2WebCamSource::Start(int requestedWidth, int requestedHeight) {
    Stop();
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<unsigned>(requestedWidth > 0 ? requestedWidth : 640);
    fmt.fmt.pix.height = static_cast<unsigned>(requestedHeight > 0 ? requestedHeight : 480);
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    fmt.fmt.pix.field = V4L2_FIELD_NONE;
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV ||
        Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count == 0) {
        Debug::LogError("V4L2 camera " + path_ + ": no YUYV capture (" + std::strerror(errno) + ")");
        Stop();
        return false;
    }
    width_ = static_cast<int>(fmt.fmt.pix.width);
    height_ = static_cast<int>(fmt.fmt.pix.height);
    stride_ = static_cast<int>(std::max<unsigned>(fmt.fmt.pix.bytesperline, fmt.fmt.pix.width * 2));
    for (unsigned i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (Ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) break;
        void* p = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
        if (p == MAP_FAILED) break;
        buffers_.push_back({p, buf.length});
        if (Ioctl(fd_, VIDIOC_QBUF, &buf) != 0) break;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (buffers_.size() != req.count || Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        Debug::LogError("V4L2 camera " + path_ + ": streaming did not start");
        Stop();
        return false;
    }
    return true;
}

void V4l2WebCamSource::Stop() {
    if (fd_ < 0) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    for (const auto& b : buffers_) munmap(b.start, b.length);
    buffers_.clear();
    close(fd_);
    fd_ = -1;
}

bool V4l2WebCamSource::Capture(WebCamFrame& frame) {
    if (fd_ < 0) return false;
    pollfd pfd{fd_, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return false;
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_DQBUF, &buf) != 0) return false;
    const bool whole =
        buf.index < buffers_.size() && buf.bytesused >= static_cast<unsigned>(stride_) * static_cast<unsigned>(height_);
    if (whole) {
        const auto* src = static_cast<const std::uint8_t*>(buffers_[buf.index].start);
        auto pixels = std::make_shared<std::vector<Color32>>(static_cast<std::size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = src + static_cast<std::size_t>(y) * stride_;
            Color32* out = pixels->data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
            for (int x = 0; x + 1 < width_; x += 2) {
                const int y0 = row[x * 2] - 16, u = row[x * 2 + 1] - 128, y1 = row[x * 2 + 2] - 16,
                          v = row[x * 2 + 3] - 128;
                // BT.601 limited range, in 8.8 fixed point.
                for (int k = 0; k < 2; ++k) {
                    const int c = 298 * (k ? y1 : y0);
                    out[x + k] = Color32(Clamp8((c + 409 * v + 128) >> 8), Clamp8((c - 100 * u - 208 * v + 128) >> 8),
                                         Clamp8((c + 516 * u + 128) >> 8), 255);
                }
            }
        }
        frame.width = width_;
        frame.height = height_;
        frame.rotationAngle = 0;
        frame.verticallyMirrored = false;
        frame.pixels = std::move(pixels);
    }
    Ioctl(fd_, VIDIOC_QBUF, &buf);
    return whole;
}

}  // namespace engine
