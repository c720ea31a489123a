/*
 * Supplies camera frames from a fixed list or a generated pattern, and keeps the process-wide
 * registry in which camera names are looked up. WebCam::Open calls devices() to settle the name,
 * then tries the registered factories, then the pattern or a V4L2 device. The registry is shared,
 * and each function that reads or changes it takes its mutex; the two sources here have no lock.
 */
#include "engine/device/webcam_source.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "engine/assets/image_decode.h"
#include "engine/device/v4l2_webcam_source.h"

namespace engine {

WebCamSource::~WebCamSource() = default;

std::shared_ptr<FrameListWebCamSource> FrameListWebCamSource::FromFiles(const std::vector<std::string>& paths) {
    std::vector<WebCamFrame> frames;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("webcam picture " + path + " cannot be read");
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DecodedImage image;
        try {
            image = DecodeImage(bytes);
        } catch (const std::exception& e) {
            throw std::runtime_error("webcam picture " + path + " cannot be decoded: " + e.what());
        }
        WebCamFrame f;
        f.width = image.width;
        f.height = image.height;
        // Sharing the pixels lets Capture hand out a frame without copying its picture.
        f.pixels = std::make_shared<const std::vector<Color32>>(std::move(image.pixels));
        frames.push_back(std::move(f));
    }
    return std::make_shared<FrameListWebCamSource>(std::move(frames));
}

bool FrameListWebCamSource::Start(int, int) {
    next_ = 0;
    return !frames_.empty();
}

bool FrameListWebCamSource::Capture(WebCamFrame& frame) {
    if (frames_.empty()) return false;
    frame = frames_[next_];
    // The index stops at the last frame: with three frames the calls yield 0, 1, 2, 2 and so on.
    if (next_ + 1 < frames_.size()) ++next_;
    return true;
}

bool PatternWebCamSource::Start(int requestedWidth, int requestedHeight) {
    width_ = requestedWidth > 0 ? requestedWidth : 640;
    height_ = requestedHeight > 0 ? requestedHeight : 480;
    tick_ = 0;
    return true;
}

// Start has to come first, as it gives width_ the non-zero value that both divisions need.
bool PatternWebCamSource::Capture(WebCamFrame& frame) {
    static constexpr Color32 bars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {16, 16, 16}};
    auto pixels = std::make_shared<std::vector<Color32>>(static_cast<std::size_t>(width_) * height_);
    // tick_ shifts the bars sideways and the outer modulo wraps them: at width 640, x 600 and tick
    // 80 give 680 * 8 / 640 = 8, which wraps to bar 0.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            (*pixels)[static_cast<std::size_t>(y) * width_ + x] = bars[((x + tick_) * 8 / width_) % 8];
    tick_ = (tick_ + 4) % width_;
    frame.width = width_;
    frame.height = height_;
    frame.rotationAngle = 0;
    frame.verticallyMirrored = false;
    frame.pixels = std::move(pixels);
    return true;
}

namespace {

struct Registered {
    WebCamDevice device;
    WebCam::Factory factory;
};

struct Registry {
    std::mutex mutex;
    std::vector<Registered> cameras;
    bool scanSystem = true;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::vector<WebCamDevice> WebCam::devices() {
    auto& r = registry();
    std::vector<WebCamDevice> out;
    bool scan;
    {
        std::lock_guard lock(r.mutex);
        scan = r.scanSystem;
        for (const auto& c : r.cameras) out.push_back(c.device);
    }
    // The scan runs after the lock is released, so looking through /dev holds up no other user of
    // the registry.
    if (scan) {
        auto system = V4l2WebCamSource::List();
        out.insert(out.begin(), system.begin(), system.end());
    }
    // The list is never empty, which Open relies on when it takes front().
    if (out.empty()) out.push_back({kPatternDeviceName, false});
    return out;
}

void WebCam::Register(const std::string& name, Factory factory, bool isFrontFacing) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& c : r.cameras) {
        if (c.device.name == name) {
            // A known name is replaced where it stands, so the camera keeps its place in the list.
            c = {{name, isFrontFacing}, std::move(factory)};
            return;
        }
    }
    r.cameras.push_back({{name, isFrontFacing}, std::move(factory)});
}

std::shared_ptr<WebCamSource> WebCam::Open(const std::string& name) {
    const auto list = devices();
    const std::string wanted = name.empty() ? list.front().name : name;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // Registered cameras are tried first and so win over a system device of the same name. The
        // factory runs with the mutex held, so it must not call back into WebCam, whose functions
        // lock it again.
        for (const auto& c : r.cameras)
            if (c.device.name == wanted) return c.factory();
    }
    for (const auto& d : list) {
        if (d.name != wanted) continue;
        if (wanted == kPatternDeviceName) return std::make_shared<PatternWebCamSource>();
        return V4l2WebCamSource::Open(wanted);
    }
    return nullptr;
}

void WebCam::SetScanSystemDevices(bool on) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.scanSystem = on;
}

void WebCam::ResetForTests() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.cameras.clear();
    r.scanSystem = true;
}

}  // namespace engine
