#pragma once
// Takes frames from an EngineWebCamera and decodes QR codes in them, on a background thread by
// default or on the main thread once per decodeInterval, handing the text to the Scan callback.
// One lock guards what the decode thread shares with the main thread (the frame buffer, its
// flag, the result, the status, the stop request); the main thread skips a frame's copy while a
// decode reads the buffer. The decode thread's sleeps are waits that Stop and new frames cut short.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "packages/barcode/qr_reader.h"
#include "platform/engine_web_camera.h"

namespace engine {
class Texture2D;
}

namespace hall {

class QRCodeScanner : public engine::Behaviour {
public:
    enum class Status { None = 0, Initialize = 1, Running = 2, Paused = 3 };
    using ScanCallback = engine::Delegate<void(const std::string&)>;
    using ReadyHandler = engine::Delegate<void(QRCodeScanner* sender)>;

    bool useBackgroundThread = true;
    float decodeInterval = 0.5f;
    int delayFrameMin = 3;
    ReadyHandler OnReady;

    ~QRCodeScanner() override;

    const std::shared_ptr<EngineWebCamera>& webCamera() const { return webCamera_; }
    Status status() const;

    void Init(const std::string& devicesName, int width, int height);
    void Scan(ScanCallback callback);
    void Stop() { Stop(false); }
    void Stop(bool forced);
    // The code in a readable picture, or none; kept as the waiting result as well.
    std::optional<std::string> ParseTexture(const engine::Texture2D* picture);
    void DecodeQR();

    void Update() override;
    void OnDestroy() override;

    // "<object name> (QRCodeScanner)", the form the log lines start with.
    std::string TextForm() const;
    bool decodeThreadRunning() const;

private:
    bool CheckReady();
    // Decodes the waiting frame when there is one and the camera has a size; true when it ran.
    // Takes the lock itself and keeps it off while the reader works.
    bool DecodeWaitingFrame(bool* found);
    // `textForm` is taken on the main thread, where the object's name may change.
    void DecodeLoop(std::string textForm);
    void SleepInterval(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<EngineWebCamera> webCamera_;
    std::optional<barcode::QRReader> reader_;
    ScanCallback callback_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Status status_ = Status::None;
    std::vector<engine::Color32> pixels_;
    bool pixelsAvailable_ = false;
    bool decoding_ = false;
    std::optional<std::string> result_;
    bool decodeInterrupted_ = true;
    bool decodeLoopRunning_ = false;
    std::thread decodeThread_;

    std::int32_t lastChecksum_ = -1;
    int framesDelayed_ = 0;
    double mainThreadLastDecode_ = 0;
};

}  // namespace hall
