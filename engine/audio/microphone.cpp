/*
 * Records from microphone devices into audio clips, one recording per device name. Start opens a
 * CaptureStream and pairs it with a new mono clip of fixed length, which the caller gets at once.
 * No thread fills that clip: Pump moves the arrived samples over when IsRecording, GetPosition or
 * End is called, so a caller has to poll to see new sound. The shared state has no lock, so these
 * calls belong on one thread. Only SdlStream's pending samples cross threads, under their own
 * mutex.
 */
#include "engine/audio/microphone.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>

#include "engine/assets/audio_clip_header.h"
#include "engine/audio/clip_decoder.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Samples made by the realtime clock: as many as the time since opening holds.
class ClockedStream : public CaptureStream {
public:
    explicit ClockedStream(int frequency) : frequency_(frequency), start_(Time::realtimeSinceStartupAsDouble()) {}
    bool Pull(std::vector<float>& out) override {
        const double elapsed = Time::realtimeSinceStartupAsDouble() - start_;
        // Counts from the opening, not from the last pull, so rounding does not build up. At 44100
        // Hz, 0.5 s makes 22050 due; with 22000 already made, this pull adds 50. A clock that
        // reads earlier than the start adds none.
        const auto due = static_cast<std::int64_t>(std::floor(std::max(elapsed, 0.0) * frequency_));
        for (; made_ < due; ++made_) out.push_back(Sample(made_));
        return true;
    }

protected:
    // Has to depend on the index alone, as one pull may ask for many samples at once.
    virtual float Sample(std::int64_t index) const = 0;
    int frequency_;

private:
    double start_;
    std::int64_t made_ = 0;
};

class ToneStream final : public ClockedStream {
public:
    ToneStream(int frequency, float hertz, float amplitude)
        : ClockedStream(frequency), hertz_(hertz), amplitude_(amplitude) {}

private:
    float Sample(std::int64_t i) const override {
        // Phase in cycles, with whole cycles dropped to keep the sine's argument small in long
        // recordings. For 440 Hz at 48000 Hz, sample 150 is at 1.375 cycles, so the phase is
        // 0.375.
        const double phase = std::fmod(static_cast<double>(i) * hertz_ / frequency_, 1.0);
        return amplitude_ * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    }
    float hertz_, amplitude_;
};

class ToneMicrophone final : public MicrophoneDevice {
public:
    ToneMicrophone(std::string name, float hertz, float amplitude)
        : name_(std::move(name)), hertz_(hertz), amplitude_(amplitude) {}
    std::string name() const override { return name_; }
    std::unique_ptr<CaptureStream> Open(int frequency) override {
        return std::make_unique<ToneStream>(frequency, hertz_, amplitude_);
    }

private:
    std::string name_;
    float hertz_, amplitude_;
};

// Plays the file once from its start, resampled to the recording's rate, and gives silence after
// its end.
class FileStream final : public ClockedStream {
public:
    FileStream(int frequency, std::shared_ptr<const std::vector<float>> mono, int fileRate)
        : ClockedStream(frequency), mono_(std::move(mono)), fileRate_(fileRate) {}

private:
    float Sample(std::int64_t i) const override {
        // Position in the file's own frames, read by linear interpolation. With a 24000 Hz file
        // recorded at 48000 Hz, sample 3 falls at 1.5, halfway between file frames 1 and 2.
        const double at = static_cast<double>(i) * fileRate_ / frequency_;
        const auto k = static_cast<std::size_t>(at);
        const auto& m = *mono_;
        if (k >= m.size()) return 0.f;
        // The last frame has no successor and stands in for it, which holds the value flat.
        const float a = m[k], b = k + 1 < m.size() ? m[k + 1] : a;
        return a + (b - a) * static_cast<float>(at - static_cast<double>(k));
    }
    // Shared with the microphone and its other streams; const, so none of them can change it.
    std::shared_ptr<const std::vector<float>> mono_;
    int fileRate_;
};

// Reads, decodes and mixes the file down in the constructor, so a bad file fails there and Open
// only hands out the finished samples. Header and decode errors are rethrown as std::runtime_error
// with the file's path in the message.
class WavFileMicrophone final : public MicrophoneDevice {
public:
    explicit WavFileMicrophone(const std::string& path) : name_(path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("microphone file '" + path + "' cannot be read");
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AudioClipHeader header;
        try {
            header = ReadAudioClipHeader(bytes);
        } catch (const AudioHeaderError& e) {
            throw std::runtime_error("microphone file '" + path + "': " + e.what());
        }
        if (header.format != AudioFormat::Wav) throw std::runtime_error("microphone file '" + path + "' is not WAV");
        // The bytes move into the clip, but the header is copied because the code below still uses
        // it.
        auto clip = std::make_shared<AudioClip>(path, header, std::move(bytes));
        try {
            auto reader = OpenClipReader(clip);
            std::vector<float> frames(static_cast<std::size_t>(header.samples * header.channels));
            reader->Read(frames.data(), header.samples);
            auto mono = std::make_shared<std::vector<float>>(static_cast<std::size_t>(header.samples));
            for (std::int64_t f = 0; f < header.samples; ++f) {
                // Channels are averaged rather than summed, which keeps the level in range: 0.5
                // and 0.1 give 0.3.
                float sum = 0;
                for (int c = 0; c < header.channels; ++c)
                    sum += frames[static_cast<std::size_t>(f * header.channels + c)];
                (*mono)[static_cast<std::size_t>(f)] = sum / static_cast<float>(header.channels);
            }
            mono_ = std::move(mono);
        } catch (const AudioDecodeError& e) {
            throw std::runtime_error(std::string("microphone file: ") + e.what());
        }
        rate_ = header.frequency;
    }
    std::string name() const override { return name_; }
    std::unique_ptr<CaptureStream> Open(int frequency) override {
        return std::make_unique<FileStream>(frequency, mono_, rate_);
    }

private:
    std::string name_;
    std::shared_ptr<const std::vector<float>> mono_;
    int rate_ = 0;
};

// SDL's capture thread appends; the main thread takes.
class SdlStream final : public CaptureStream {
public:
    SdlStream(const std::string& name, int frequency) {
        SDL_AudioSpec want{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        // Runs on SDL's thread. A lambda without captures converts to the C function pointer SDL
        // wants, so the object travels through userdata instead.
        want.callback = [](void* user, Uint8* stream, int len) {
            auto* self = static_cast<SdlStream*>(user);
            const auto* f = reinterpret_cast<const float*>(stream);
            std::lock_guard lock(self->mutex_);
            self->pending_.insert(self->pending_.end(), f, f + len / static_cast<int>(sizeof(float)));
        };
        want.userdata = this;
        SDL_AudioSpec got{};
        // The 1 asks for a capture device. The final 0 allows no changes to the format, so SDL
        // converts to mono float at the requested rate itself.
        device_ = SDL_OpenAudioDevice(name.c_str(), 1, &want, &got, 0);
        // Throwing here skips the destructor, and there is no open device to close.
        if (device_ == 0) throw std::runtime_error("microphone '" + name + "' does not open: " + SDL_GetError());
        SDL_PauseAudioDevice(device_, 0);
    }
    // Closing ends the callbacks before the mutex and the pending samples they use are destroyed.
    ~SdlStream() override { SDL_CloseAudioDevice(device_); }
    SdlStream(const SdlStream&) = delete;
    SdlStream& operator=(const SdlStream&) = delete;
    bool Pull(std::vector<float>& out) override {
        // SDL reports a lost device as stopped; returning false makes Pump end the recording.
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return false;
        std::lock_guard lock(mutex_);
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return true;
    }

private:
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<float> pending_;
};

class SdlMicrophone final : public MicrophoneDevice {
public:
    explicit SdlMicrophone(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    std::unique_ptr<CaptureStream> Open(int frequency) override {
        return std::make_unique<SdlStream>(name_, frequency);
    }

private:
    std::string name_;
};

// The clip is shared with the caller of Start, while the stream belongs to the recording, so
// erasing a recording closes its stream and leaves the clip usable. position is the next frame to
// write.
struct Recording {
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<CaptureStream> stream;
    bool loop = false;
    std::int64_t position = 0;
};

// recordings holds what is running, and endedAt the final position of those that Pump ended.
// scratch is kept between pumps to reuse its memory.
struct MicrophoneState {
    std::vector<std::shared_ptr<MicrophoneDevice>> devices{MakeToneMicrophone()};
    std::map<std::string, Recording> recordings;
    std::map<std::string, std::int64_t> endedAt;
    std::vector<float> scratch;
};

MicrophoneState& State() {
    static MicrophoneState state;
    return state;
}

// No name or an empty one means the first device in the list. Any other name is returned
// unchecked, so Start looks it up itself.
std::optional<std::string> Resolve(const std::optional<std::string>& device) {
    auto& s = State();
    if (!device || device->empty()) {
        if (s.devices.empty()) return std::nullopt;
        return s.devices.front()->name();
    }
    return device;
}

// Copies what arrived into the clip; a full clip that does not loop ends its recording.
Recording* Pump(const std::optional<std::string>& device) {
    auto& s = State();
    const auto name = Resolve(device);
    if (!name) return nullptr;
    auto it = s.recordings.find(*name);
    if (it == s.recordings.end()) return nullptr;
    Recording& r = it->second;
    s.scratch.clear();
    const bool ok = r.stream->Pull(s.scratch);
    const std::int64_t length = r.clip->samples();
    std::size_t at = 0;
    // Writes in pieces that stop at the clip's end. With a length of 48000, position 47500 and
    // 1200 samples arrived, the first piece is 500. A looping recording then goes back to 0 and
    // writes the other 700 from there; one that does not loop ends and drops them.
    while (at < s.scratch.size()) {
        const std::int64_t room = length - r.position;
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(room), s.scratch.size() - at);
        r.clip->SetData(std::span<const float>(s.scratch.data() + at, n), r.position);
        at += n;
        r.position += static_cast<std::int64_t>(n);
        if (r.position >= length) {
            if (!r.loop) {
                // Saved before the erase, which destroys the recording r refers to.
                s.endedAt[*name] = r.position;
                s.recordings.erase(it);
                return nullptr;
            }
            r.position = 0;
        }
    }
    // Tested after the copy, so samples that came with the failing pull are still kept.
    if (!ok) {
        Debug::LogWarning("microphone '" + *name + "' stopped capturing");
        s.endedAt[*name] = r.position;
        s.recordings.erase(it);
        return nullptr;
    }
    // Points into the map, so it holds only until this recording is erased.
    return &r;
}

}  // namespace

std::shared_ptr<MicrophoneDevice> MakeToneMicrophone(std::string name, float hertz, float amplitude) {
    return std::make_shared<ToneMicrophone>(std::move(name), hertz, amplitude);
}

std::shared_ptr<MicrophoneDevice> MakeWavFileMicrophone(const std::string& path) {
    return std::make_shared<WavFileMicrophone>(path);
}

std::vector<std::shared_ptr<MicrophoneDevice>> SystemMicrophones() {
    std::vector<std::shared_ptr<MicrophoneDevice>> out;
    // SdlStream does not start SDL audio itself, so its devices rely on this call. On failure the
    // list is simply empty.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return out;
    // SDL returns -1 when it cannot tell the count, and the loop then runs zero times.
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) out.push_back(std::make_shared<SdlMicrophone>(name));
    return out;
}

std::vector<std::string> Microphone::devices() {
    std::vector<std::string> names;
    for (const auto& d : State().devices) names.push_back(d->name());
    return names;
}

// Ends the running recordings without a last pump. Clips already handed out stay with their
// holders.
void Microphone::SetDevices(std::vector<std::shared_ptr<MicrophoneDevice>> devices) {
    auto& s = State();
    s.recordings.clear();
    s.endedAt.clear();
    s.devices = std::move(devices);
}

// Returns null after logging when there is no such device, a value is out of range or the stream
// does not open.
std::shared_ptr<AudioClip> Microphone::Start(const std::optional<std::string>& device, bool loop, int lengthSec,
                                             int frequency) {
    auto& s = State();
    const auto name = Resolve(device);
    if (!name) {
        Debug::LogError("Microphone.Start: there is no microphone");
        return nullptr;
    }
    auto found = std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& d) { return d->name() == *name; });
    if (found == s.devices.end()) {
        Debug::LogError("Microphone.Start: no microphone named '" + *name + "'");
        return nullptr;
    }
    // An hour is plenty for a voice clip and keeps the clip's size sane.
    if (lengthSec <= 0 || lengthSec > 3600 || frequency <= 0 || frequency > 192000) {
        Debug::LogError("Microphone.Start: length " + std::to_string(lengthSec) + " s at " + std::to_string(frequency) +
                        " Hz is out of range");
        return nullptr;
    }
    // Closes the device's earlier stream before a new one opens. The earlier recording is gone
    // even if Open then throws.
    s.recordings.erase(*name);
    s.endedAt.erase(*name);
    Recording r;
    try {
        r.stream = (*found)->Open(frequency);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
    r.clip = AudioClip::Create("Microphone", static_cast<std::int64_t>(lengthSec) * frequency, 1, frequency);
    r.loop = loop;
    // Taken before r is moved into the map, which leaves r.clip empty.
    auto clip = r.clip;
    s.recordings.emplace(*name, std::move(r));
    return clip;
}

// Asking also pumps, so a clip that fills up during this call already gives false.
bool Microphone::IsRecording(const std::optional<std::string>& device) { return Pump(device) != nullptr; }

int Microphone::GetPosition(const std::optional<std::string>& device) {
    const Recording* r = Pump(device);
    // 0 can mean no recording as well as a position at the clip's start; IsRecording tells them
    // apart.
    return r ? static_cast<int>(r->position) : 0;
}

void Microphone::End(const std::optional<std::string>& device) {
    const auto name = Resolve(device);
    if (!name) return;
    // What arrived up to now is kept in the clip.
    Pump(device);
    // Erases by name because Pump may have ended the recording already, and a missing key does no
    // harm.
    State().recordings.erase(*name);
}

// Where the last recording stood when Pump ended it, by a full clip or a failed stream. It gives 0
// when nothing is stored, as after a new Start, and does not pump.
std::int64_t Microphone::EndedAt(const std::optional<std::string>& device) {
    const auto name = Resolve(device);
    if (!name) return 0;
    auto& ended = State().endedAt;
    auto it = ended.find(*name);
    return it == ended.end() ? 0 : it->second;
}

// Puts back the state of first use: the tone microphone alone and nothing recorded.
void Microphone::ResetForTests() {
    auto& s = State();
    s.recordings.clear();
    s.endedAt.clear();
    s.devices = {MakeToneMicrophone()};
}

}  // namespace engine
