/*
 * Mixes the voices of registered sources into interleaved stereo blocks. Callers add a source,
 * update its parameters and hand over clip readers; Render works out the source's gains, runs its
 * voices and, where a filter has the same owner, passes the sound through it before adding it to
 * the mix. One mutex guards sources, filters and listener, and Render holds it for the whole
 * block, so calls that need it wait. Replaced or stopped readers are therefore moved out under the
 * lock and freed after it. The sample rate stays fixed while an output runs.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_filter.h"
#include "engine/audio/audio_output.h"

namespace engine {

namespace {
constexpr std::int64_t kChunkFrames = 1024;

// Adds `n` frames of `ch` channels at the clip's own rate into stereo `o`, times each side's gain.
void MixFrames(const float* a, int ch, std::int64_t n, float* o, float scaleL, float scaleR) {
    if (ch == 1) {
        if (scaleL == scaleR) {
            // Centred (every 2D source): one product feeds both sides.
            for (std::int64_t k = 0; k < n; ++k) {
                const float x = a[k] * scaleL;
                o[2 * k] += x;
                o[2 * k + 1] += x;
            }
        } else {
            for (std::int64_t k = 0; k < n; ++k) {
                o[2 * k] += a[k] * scaleL;
                o[2 * k + 1] += a[k] * scaleR;
            }
        }
    } else {
        // A clip with more than two channels gives only its first two: with ch 6, frame 1 is read
        // from samples 6 and 7.
        for (std::int64_t k = 0; k < n; ++k) {
            o[2 * k] += a[k * ch] * scaleL;
            o[2 * k + 1] += a[k * ch + 1] * scaleR;
        }
    }
}

// Where lent frames go: the block's next frames and the gains.
struct MixTarget {
    float* out;
    int channels;
    float scaleL, scaleR;
};

// Does not move t->out on, so one Lend call may pass its frames here only once; a second batch
// would be added over the first.
void MixLent(void* context, const float* frames, std::int64_t count) {
    auto* t = static_cast<MixTarget*>(context);
    MixFrames(frames, t->channels, count, t->out, t->scaleL, t->scaleR);
}
}  // namespace

AudioMixer& AudioMixer::Instance() {
    // Never destroyed: sources that die during exit still tell it so.
    static AudioMixer* mixer = new AudioMixer;
    return *mixer;
}

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}

AudioMixer::~AudioMixer() { StopOutput(); }

void AudioMixer::set_sampleRate(int rate) {
    if (rate <= 0) throw std::invalid_argument("the mixer's sample rate must be positive");
    if (output_) throw std::logic_error("the mixer's sample rate changes only while no output runs");
    sampleRate_ = rate;
}

int AudioMixer::AddSource(const SourceParams& params) {
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    // Ids count up and are not reset, so a late call with an old id finds nothing. order_ must
    // hold the same ids as sources_: it gives Render the fixed order that an unordered map lacks.
    sources_[id].params = params;
    order_.push_back(id);
    return id;
}

void AudioMixer::RemoveSource(int id) {
    std::unique_lock lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    // Readers are freed outside the lock: closing a stream is no business of the audio thread.
    std::vector<Voice> voices = std::move(it->second.voices);
    sources_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    lock.unlock();
}

void AudioMixer::SetParams(int id, const SourceParams& params) {
    std::lock_guard lock(mutex_);
    if (auto it = sources_.find(id); it != sources_.end()) it->second.params = params;
}

void AudioMixer::Play(int id, std::unique_ptr<ClipReader> reader) {
    Voice v;
    v.reader = std::move(reader);
    // Declared before the lock and so destroyed after it: the replaced readers close once the
    // mutex is free.
    std::vector<Voice> dropped;
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    auto& voices = it->second.voices;
    for (auto& old : voices)
        if (!old.oneShot) dropped.push_back(std::move(old));
    std::erase_if(voices, [](const Voice& x) { return !x.oneShot; });
    // The main voice goes in front of one-shots still sounding. A null reader just ends the old
    // main voice.
    if (v.reader) voices.insert(voices.begin(), std::move(v));
}

void AudioMixer::PlayOneShot(int id, std::unique_ptr<ClipReader> reader, float volumeScale) {
    Voice v;
    v.reader = std::move(reader);
    v.scale = volumeScale;
    v.oneShot = true;
    std::vector<Voice> dropped;
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    auto& voices = it->second.voices;
    // Finished one-shots are let go here, on the main thread, not by the audio thread.
    for (auto& old : voices)
        if (old.done) dropped.push_back(std::move(old));
    std::erase_if(voices, [](const Voice& x) { return x.done; });
    voices.push_back(std::move(v));
}

void AudioMixer::Stop(int id) {
    std::vector<Voice> dropped;
    std::lock_guard lock(mutex_);
    if (auto it = sources_.find(id); it != sources_.end()) dropped.swap(it->second.voices);
}

bool AudioMixer::IsPlaying(int id) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end() || it->second.params.paused) return false;
    return std::any_of(it->second.voices.begin(), it->second.voices.end(), [](const Voice& v) { return !v.done; });
}

double AudioMixer::MainVoicePosition(int id) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return 0;
    // Counted in clip frames and not wrapped by looping: 200 frames into the third pass of a
    // 1000-frame clip this is 2200. A main voice that has ended keeps its last position until it
    // is removed.
    for (const Voice& v : it->second.voices)
        if (!v.oneShot) return v.played;
    return 0;
}

void AudioMixer::SetListener(bool present, const Vector3& position, const Vector3& right) {
    std::lock_guard lock(mutex_);
    listenerPresent_ = present;
    listener_ = position;
    listenerRight_ = right;
}

void AudioMixer::AttachFilter(const void* owner, AudioFilter* filter) {
    std::lock_guard lock(mutex_);
    filters_.emplace_back(owner, filter);
}

void AudioMixer::DetachFilter(AudioFilter* filter) {
    std::lock_guard lock(mutex_);
    std::erase_if(filters_, [filter](const auto& f) { return f.second == filter; });
}

AudioMixer::Gains AudioMixer::SpatialGains(const SourceParams& p) const {
    if (p.spatialBlend <= 0.f || !listenerPresent_) return {1.f, 1.f};
    const float blend = std::min(p.spatialBlend, 1.f);
    const float minD = std::max(p.minDistance, 1e-6f);
    const Vector3 toSource = p.position - listener_;
    const float distance = toSource.magnitude();
    const float d = std::min(distance, std::max(p.maxDistance, minD));
    // Inverse-distance roll-off, held at its value at the maximum distance beyond it.
    const float rolloff = d <= minD ? 1.f : minD / d;
    // Balance pan: the near side keeps the full level, the far side fades to silence as the
    // source moves onto the listener's axis, so a source straight ahead sounds as before.
    float pan = 0.f;
    // A source at the listener's own position has no direction and stays centred. The quotient is
    // the cosine of the angle only if listenerRight_ has unit length.
    if (distance > 1e-6f) pan = std::clamp(Vector3::Dot(toSource, listenerRight_) / distance, -1.f, 1.f);
    const float left = pan > 0.f ? 1.f - pan : 1.f;
    const float right = pan < 0.f ? 1.f + pan : 1.f;
    // Example: blend 1, minimum distance 1, maximum 10, source 4 units to the right. Rolloff is
    // 0.25 and pan 1, so left is 0 and right 0.25. At blend 0.5 half the flat level remains: left
    // 0.5, right 0.5 + 0.5 * 0.25 = 0.625.
    return {1.f - blend + blend * rolloff * left, 1.f - blend + blend * rolloff * right};
}

// Moves the frames still needed to the front of the buffer and reads on behind them. With head
// 1023.5 and have 1024, frame 1023 moves to index 0, head becomes 0.5 and up to 1023 new frames
// follow, so interpolation has both neighbours.
bool AudioMixer::Refill(Voice& v, bool loop) {
    const int ch = v.reader->channels();
    const auto keepFrom = static_cast<std::int64_t>(v.head);
    if (keepFrom > 0) {
        const std::int64_t kept = std::max<std::int64_t>(v.have - keepFrom, 0);
        std::copy_n(v.buf.begin() + keepFrom * ch, kept * ch, v.buf.begin());
        v.have = kept;
        v.head -= static_cast<double>(keepFrom);
    }
    if (v.buf.size() < static_cast<std::size_t>(kChunkFrames * ch))
        v.buf.resize(static_cast<std::size_t>(kChunkFrames * ch));
    const std::int64_t room = kChunkFrames - v.have;
    std::int64_t got = v.reader->Read(v.buf.data() + v.have * ch, room);
    // Rewinds once only: a clip that gives nothing even from its start must end, or the callers
    // would loop forever.
    if (got == 0 && loop) {
        v.reader->Rewind();
        got = v.reader->Read(v.buf.data() + v.have * ch, room);
    }
    if (got == 0) v.eof = true;
    v.have += got;
    return got > 0;
}

void AudioMixer::RenderVoice(Voice& v, const SourceParams& p, float* out, std::int64_t frames, Gains gain) {
    const int ch = v.reader->channels();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mixer advances by
    // 0.5. At pitch 0 or below the voice adds nothing, keeps its place and does not end.
    const double step = static_cast<double>(v.reader->frequency()) / sampleRate_.load() * std::max(p.pitch, 0.f);
    if (step <= 0) return;
    const float scaleL = v.scale * gain.left;
    const float scaleR = v.scale * gain.right;
    std::int64_t i = 0;
    // After a pitch change head may sit between two frames; then the interpolating loop below must
    // go on, even at step 1.
    if (step == 1.0 && v.head == static_cast<double>(static_cast<std::int64_t>(v.head))) {
        // The clip's own rate: whole frames, lent by the reader or from the buffer.
        while (i < frames) {
            const auto idx = static_cast<std::int64_t>(v.head);
            if (idx >= v.have) {
                if (v.eof) {
                    v.done = true;
                    return;
                }
                // Frames held in memory are mixed where they lie, without the copy into the buffer.
                MixTarget target{out + 2 * i, ch, scaleL, scaleR};
                // The result is taken as frames mixed, 0 at the clip's end, or negative when the
                // reader cannot lend, and then Refill copies instead. Lent frames never enter the
                // buffer, so head and have stay as they are.
                std::int64_t lent = v.reader->Lend(frames - i, &MixLent, &target);
                if (lent == 0 && p.loop) {
                    v.reader->Rewind();
                    lent = v.reader->Lend(frames - i, &MixLent, &target);
                }
                if (lent == 0) v.eof = true;
                if (lent > 0) {
                    v.played += static_cast<double>(lent);
                    i += lent;
                } else if (lent < 0) {
                    Refill(v, p.loop);
                }
                continue;
            }
            const std::int64_t n = std::min(v.have - idx, frames - i);
            MixFrames(v.buf.data() + idx * ch, ch, n, out + 2 * i, scaleL, scaleR);
            v.head += static_cast<double>(n);
            v.played += static_cast<double>(n);
            i += n;
        }
        return;
    }
    for (; i < frames; ++i) {
        auto idx = static_cast<std::int64_t>(v.head);
        // Interpolation also needs the frame after idx. One Refill may bring in only a few frames,
        // so this repeats until that frame is there or the clip ends.
        while (idx + 1 >= v.have && !v.eof) {
            Refill(v, p.loop);
            idx = static_cast<std::int64_t>(v.head);
        }
        if (idx >= v.have) {
            v.done = true;
            return;
        }
        const float frac = static_cast<float>(v.head - static_cast<double>(idx));
        const float* a = v.buf.data() + idx * ch;
        // The clip's last frame has no successor and is held. A looping clip blends into its first
        // frame instead, which Refill has put behind the last.
        const float* b = idx + 1 < v.have ? a + ch : a;
        const float l = a[0] + (b[0] - a[0]) * frac;
        const float r = ch > 1 ? a[1] + (b[1] - a[1]) * frac : l;
        out[2 * i] += l * scaleL;
        out[2 * i + 1] += r * scaleR;
        v.head += step;
        v.played += step;
    }
}

void AudioMixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.f);
    const auto frames = static_cast<std::int64_t>(out.size() / kChannels);
    std::lock_guard lock(mutex_);
    if (sourceBuf_.size() < out.size()) sourceBuf_.resize(out.size());
    const std::span<float> block(sourceBuf_.data(), static_cast<std::size_t>(frames * kChannels));
    for (int id : order_) {
        Source& s = sources_[id];
        // Paused voices are not rendered and so keep their place; mute only sets the gain to 0,
        // and its voices run on silently.
        if (s.params.paused || s.voices.empty()) continue;
        Gains gain = SpatialGains(s.params);
        const float level = s.params.mute ? 0.f : s.params.volume;
        gain.left *= level;
        gain.right *= level;
        const bool filtered = s.params.owner && std::any_of(filters_.begin(), filters_.end(),
                                                            [&](const auto& f) { return f.first == s.params.owner; });
        if (!filtered) {
            for (Voice& v : s.voices)
                if (!v.done) RenderVoice(v, s.params, out.data(), frames, gain);
            continue;
        }
        // Filters see the source's own sound, at its volume, before it joins the mix.
        std::fill(block.begin(), block.end(), 0.f);
        for (Voice& v : s.voices)
            if (!v.done) RenderVoice(v, s.params, block.data(), frames, gain);
        // Filters of one owner run in the order they were attached, each working on what the one
        // before left in the block.
        for (const auto& [owner, filter] : filters_)
            if (owner == s.params.owner && owner) filter->OnAudioFilterRead(block, kChannels);
        for (std::size_t i = 0; i < block.size(); ++i) out[i] += block[i];
    }
}

void AudioMixer::StartOutput(std::unique_ptr<AudioOutput> output) {
    StopOutput();
    if (!output) return;
    // output_ is set only after Start has returned, so a Start that throws leaves the mixer
    // without an output.
    output->Start(*this);
    output_ = std::move(output);
}

void AudioMixer::StopOutput() {
    if (!output_) return;
    output_->Stop();
    output_.reset();
}

void AudioMixer::Reset() {
    std::unordered_map<int, Source> dropped;
    std::lock_guard lock(mutex_);
    // As in Stop, the swap takes the readers out under the lock, and they are freed once it is
    // released.
    dropped.swap(sources_);
    order_.clear();
    filters_.clear();
    listenerPresent_ = false;
    listener_ = {};
    listenerRight_ = Vector3::right();
}

}  // namespace engine
