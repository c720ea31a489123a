#pragma once
// The microphone: capture devices recording into clips the engine fills as samples arrive. A
// device is an SDL2 capture device where the system has one, else a WAV file played in real time
// or a generated tone. The tone and file devices produce samples by the realtime clock, so tests
// drive a recording by setting that clock. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"

namespace engine {

// An open capture: hands over what was captured since the last call.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Appends the new mono samples to `out`; false once the capture has failed.
    virtual bool Pull(std::vector<float>& out) = 0;
};

class MicrophoneDevice {
public:
    virtual ~MicrophoneDevice() = default;
    virtual std::string name() const = 0;
    // Throws std::runtime_error when the device does not open.
    virtual std::unique_ptr<CaptureStream> Open(int frequency) = 0;
};

// A sine of `hertz` at `amplitude`.
std::shared_ptr<MicrophoneDevice> MakeToneMicrophone(std::string name = "Tone", float hertz = 440.f,
                                                     float amplitude = 0.5f);
// The file's samples (mixed to mono, resampled to the recording rate), then silence. Throws
// std::runtime_error when the file cannot be read or decoded.
std::shared_ptr<MicrophoneDevice> MakeWavFileMicrophone(const std::string& path);
// The system's SDL2 capture devices (none when SDL audio does not start).
std::vector<std::shared_ptr<MicrophoneDevice>> SystemMicrophones();

class Microphone {
public:
    static std::vector<std::string> devices();
    // Replaces the device list (the default is one generated tone).
    static void SetDevices(std::vector<std::shared_ptr<MicrophoneDevice>> devices);

    // Starts recording on the named device (the first when none is named) into a new mono clip of
    // `lengthSec` seconds; a running recording on it is replaced. Null, with an error logged, when
    // the device is unknown, does not open or the arguments are out of range.
    static std::shared_ptr<AudioClip> Start(const std::optional<std::string>& device, bool loop, int lengthSec,
                                            int frequency);
    static bool IsRecording(const std::optional<std::string>& device);
    // The next frame the capture writes into its clip; 0 when not recording.
    static int GetPosition(const std::optional<std::string>& device);
    static void End(const std::optional<std::string>& device);
    // How far the device's last recording got when it ended by itself: the clip's length when it
    // filled, less when the capture failed; 0 when none has.
    static std::int64_t EndedAt(const std::optional<std::string>& device);

    static void ResetForTests();
};

}  // namespace engine
