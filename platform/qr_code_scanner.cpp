/*
 * Moves a scan through its states, mostly from Update on the main thread. After Init, Update waits
 * for a steady camera, goes to Paused and raises OnReady; Scan then goes to Running and, by
 * default, starts the decode thread. Each running Update either delivers a waiting result or
 * copies a new frame, and DecodeWaitingFrame turns that frame into the next result, on whichever
 * thread calls it. Stop joins the thread before it drops the callback, and OnDestroy builds on
 * Stop.
 */
#include "platform/qr_code_scanner.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/texture2d.h"

namespace hall {

// The join has to come before the members go: the loop uses the mutex, the reader and the pixels,
// and destroying a std::thread that is still joinable ends the process.
QRCodeScanner::~QRCodeScanner() {
    // A scanner removed without its destroy step still must not leave a thread running.
    if (decodeThread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            decodeInterrupted_ = true;
        }
        wake_.notify_all();
        decodeThread_.join();
    }
}

QRCodeScanner::Status QRCodeScanner::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string QRCodeScanner::TextForm() const {
    return (gameObject() ? gameObject()->name() : std::string()) + " (QRCodeScanner)";
}

// Turns false when the loop ends by itself, for example after a code. The thread object still
// needs a join then, which Stop, Scan or the destructor does.
bool QRCodeScanner::decodeThreadRunning() const {
    std::lock_guard lock(mutex_);
    return decodeLoopRunning_;
}

// A decode uses reader_ without holding the lock, so Init belongs before Scan, not during one.
void QRCodeScanner::Init(const std::string& devicesName, int width, int height) {
    std::lock_guard lock(mutex_);
    status_ = Status::Initialize;
    reader_.emplace(barcode::ReadOptions{.tryHarder = true, .tryRotate = true, .tryInverted = true});
    webCamera_ = std::make_shared<EngineWebCamera>(devicesName, width, height);
}

// Ready means that the checksum has stayed the same for long enough; a change restarts the count.
// With delayFrameMin 3, the call that sees a new value returns false, the next three unchanged
// calls raise the count to 3, and the fourth unchanged call returns true.
bool QRCodeScanner::CheckReady() {
    const std::int32_t sum = webCamera_->GetChecksum();
    if (sum != lastChecksum_) {
        lastChecksum_ = sum;
        framesDelayed_ = 0;
        return false;
    }
    if (framesDelayed_ >= delayFrameMin) {
        // SetSize runs under the lock because the decode side reads the camera's width and height
        // under it.
        std::lock_guard lock(mutex_);
        webCamera_->SetSize();
        framesDelayed_ = 0;
        return true;
    }
    ++framesDelayed_;
    return false;
}

void QRCodeScanner::Update() {
    // Before Init (and after the destroy step) there is no camera to look at.
    if (!webCamera_) return;
    if (!webCamera_->IsReady()) {
        engine::Debug::Log(TextForm() + " Camera Not Ready Yet ...");
        std::lock_guard lock(mutex_);
        status_ = Status::Initialize;
        return;
    }
    // status() has released the lock before CheckReady takes it; the mutex is not recursive, so
    // holding it across both would deadlock.
    if (status() == Status::Initialize && CheckReady()) {
        engine::Debug::Log(TextForm() + " Camera is Ready ");
        {
            std::lock_guard lock(mutex_);
            status_ = Status::Paused;
        }
        // Raised without the lock, so the handler may call Scan. The status is read afresh below,
        // and such a scan gets its first frame in this same Update.
        if (OnReady) OnReady(this);
    }
    std::optional<std::string> delivered;
    {
        std::lock_guard lock(mutex_);
        if (status_ != Status::Running) return;
        if (result_) {
            delivered = std::move(result_);
            // Moving from an optional leaves it engaged, so without the reset the next Update
            // would deliver an empty text.
            result_.reset();
            pixelsAvailable_ = false;
        } else if (!decoding_) {
            webCamera_->GetPixels(pixels_);
            pixelsAvailable_ = true;
        }
    }
    if (delivered) {
        // Called with the lock released, since status(), Scan and Stop take it themselves.
        if (callback_) callback_(*delivered);
        return;
    }
    wake_.notify_all();
    if (!useBackgroundThread) {
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        // The comparison is strict: with an interval of 0.5 and the last decode at 10.0, a frame
        // at exactly 10.5 still waits. A code found here is delivered by the next Update.
        if (mainThreadLastDecode_ < now - decodeInterval) {
            DecodeQR();
            mainThreadLastDecode_ = now;
        }
    }
}

// The size is read and decoding_ set in one locked step, then the slow decode runs unlocked so
// that Update is not held up.
bool QRCodeScanner::DecodeWaitingFrame(bool* found) {
    int w = 0, h = 0;
    {
        std::lock_guard lock(mutex_);
        if (status_ != Status::Running || !pixelsAvailable_ || !webCamera_ || webCamera_->width() == 0 || !reader_)
            return false;
        w = webCamera_->width();
        h = webCamera_->height();
        decoding_ = true;
    }
    std::optional<std::string> outcome;
    // Runs on success and on failure alike. If decoding_ stayed set after an exception, Update
    // would never copy another frame.
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        result_ = outcome;
        pixelsAvailable_ = false;
        decoding_ = false;
    };
    try {
        // The main thread leaves the buffer alone while decoding_ is set.
        outcome = reader_->Decode(pixels_, w, h);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    *found = outcome.has_value();
    return true;
}

// Whether a code was found is dropped here, because the text itself waits in result_ for Update.
void QRCodeScanner::DecodeQR() {
    try {
        bool found = false;
        DecodeWaitingFrame(&found);
    } catch (const std::exception& e) {
        engine::Debug::LogError(TextForm() + " " + e.what());
    }
}

// Expects the lock held; the wait gives it up while sleeping and holds it again on return. An
// interval of 0.5 gives 500 ms, zero, negative or NaN gives no wait, and the cap of one day keeps
// the conversion to milliseconds in range. The predicate repeats the conditions of
// DecodeWaitingFrame, so a wake-up without a usable frame goes back to sleep.
void QRCodeScanner::SleepInterval(std::unique_lock<std::mutex>& lock) {
    const float interval = decodeInterval;
    const auto ms = std::chrono::milliseconds(
        interval > 0 ? static_cast<long long>(std::floor(std::fmin(interval, 86400.0f) * 1000.0f)) : 0);
    wake_.wait_for(lock, ms, [this] {
        return decodeInterrupted_ || (pixelsAvailable_ && !result_ && !decoding_ && status_ == Status::Running &&
                                      webCamera_ && webCamera_->width() != 0);
    });
}

void QRCodeScanner::DecodeLoop(std::string textForm) {
    std::unique_lock lock(mutex_);
    while (!decodeInterrupted_ && !result_) {
        lock.unlock();
        bool found = false, ran = false;
        try {
            ran = DecodeWaitingFrame(&found);
        } catch (const std::exception& e) {
            engine::Debug::LogError(textForm + " " + e.what());
        }
        lock.lock();
        // A frame without a code is retried at once; if no new frame has come, that try does not
        // run and the loop sleeps. A decode that threw also counts as not run, so repeated errors
        // are spaced by the interval.
        if (ran && !found) continue;
        SleepInterval(lock);
        // Ends after a code even when the main thread has taken it during the sleep, so one
        // scan delivers one code.
        if (found) break;
    }
    decodeLoopRunning_ = false;
}

void QRCodeScanner::Scan(ScanCallback callback) {
    // Delivery leaves callback_ set, so a further scan is refused until Stop clears it.
    if (callback_) {
        engine::Debug::Log(TextForm() + " Already Scan");
        return;
    }
    callback_ = std::move(callback);
    engine::Debug::Log(TextForm() + " SimpleScanner -> Start Scan");
    if (decodeThread_.joinable()) {
        // A scan started without a callback left its thread: end it before starting another.
        {
            std::lock_guard lock(mutex_);
            decodeInterrupted_ = true;
        }
        wake_.notify_all();
        decodeThread_.join();
    }
    std::lock_guard lock(mutex_);
    status_ = Status::Running;
    if (useBackgroundThread) {
        decodeInterrupted_ = false;
        decodeLoopRunning_ = true;
        decodeThread_ = std::thread(&QRCodeScanner::DecodeLoop, this, TextForm());
    }
}

void QRCodeScanner::Stop(bool forced) {
    if (!forced && !callback_) return;
    if (decodeThread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the thread cannot test its predicate, miss the change and
            // then sleep through the notify.
            decodeInterrupted_ = true;
        }
        wake_.notify_all();
        decodeThread_.join();
        decodeThread_ = std::thread();
    }
    callback_ = nullptr;
    std::lock_guard lock(mutex_);
    status_ = Status::Paused;
}

// Needs the reader that Init creates. A decode error, or a call before Init, is logged and gives
// none, just like a picture without a code.
std::optional<std::string> QRCodeScanner::ParseTexture(const engine::Texture2D* picture) {
    if (!picture) return std::nullopt;
    try {
        if (!reader_) throw std::logic_error("QR decode before Init");
        std::optional<std::string> outcome =
            reader_->Decode(picture->GetPixels32(), picture->width(), picture->height());
        std::lock_guard lock(mutex_);
        result_ = outcome;
        return outcome;
    } catch (const std::exception& e) {
        engine::Debug::LogError(TextForm() + " " + e.what());
        return std::nullopt;
    }
}

void QRCodeScanner::OnDestroy() {
    OnReady = nullptr;
    // Forced, so that a thread started by a scan without a callback is joined too, before the
    // buffer it reads is emptied.
    Stop(true);
    callback_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        result_.reset();
        pixels_ = {};
        pixelsAvailable_ = false;
    }
    if (webCamera_) webCamera_->Destroy();
    webCamera_.reset();
}

}  // namespace hall
