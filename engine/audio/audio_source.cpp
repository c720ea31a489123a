/*
 * Forwards the state of scene components to the mixer singleton. Source setters edit params_ and
 * Push hands the whole struct over, while playback calls name the source by the id the constructor
 * got. Play and PlayOneShot open a reader on the calling thread, decoding a short clip on first
 * use, and then give the reader to the mixer. Listeners and filters tell the mixer when they are
 * enabled and disabled.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_filter.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

AudioSource::AudioSource() { id_ = AudioMixer::Instance().AddSource(params_); }

AudioSource::~AudioSource() { AudioMixer::Instance().RemoveSource(id_); }

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

void AudioSource::set_volume(float v) {
    params_.volume = std::clamp(v, 0.f, 1.f);
    Push();
}
void AudioSource::set_pitch(float v) {
    params_.pitch = v;
    Push();
}
void AudioSource::set_loop(bool on) {
    params_.loop = on;
    Push();
}
void AudioSource::set_mute(bool on) {
    params_.mute = on;
    Push();
}
void AudioSource::set_spatialBlend(float v) {
    params_.spatialBlend = std::clamp(v, 0.f, 1.f);
    Push();
}
void AudioSource::set_minDistance(float v) {
    params_.minDistance = std::max(v, 0.f);
    Push();
}
void AudioSource::set_maxDistance(float v) {
    params_.maxDistance = std::max(v, 0.f);
    Push();
}

// Refreshes owner and position on the way, so each setter also sends where the object is now.
// Without a transform the last position stays.
void AudioSource::Push() {
    params_.owner = gameObject();
    if (Transform* t = transform()) params_.position = t->position();
    AudioMixer::Instance().SetParams(id_, params_);
}

std::unique_ptr<ClipReader> AudioSource::Open(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !IsAlive(clip.get())) return nullptr;
    try {
        // Has to come first: OpenClipReader takes the memory reader only when the samples are
        // already there.
        EnsureDecoded(*clip);
        return OpenClipReader(clip);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

void AudioSource::Play() {
    params_.paused = false;
    Push();
    // A clip without samples plays nothing, but still ends what played before.
    if (auto reader = Open(clip_)) AudioMixer::Instance().Play(id_, clip_->samples() > 0 ? std::move(reader) : nullptr);
}

void AudioSource::Pause() {
    params_.paused = true;
    Push();
}

void AudioSource::UnPause() {
    params_.paused = false;
    Push();
}

void AudioSource::Stop() {
    params_.paused = false;
    Push();
    AudioMixer::Instance().Stop(id_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    Push();
    if (auto reader = Open(clip)) AudioMixer::Instance().PlayOneShot(id_, std::move(reader), volumeScale);
}

bool AudioSource::isPlaying() const { return AudioMixer::Instance().IsPlaying(id_); }

float AudioSource::time() const {
    AudioClip* c = clip();
    if (!c || c->frequency() <= 0) return 0.f;
    // The position counts clip frames, so the clip's own rate turns it into seconds: 22050 frames
    // at 44100 Hz give 0.5.
    return static_cast<float>(AudioMixer::Instance().MainVoicePosition(id_) / c->frequency());
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    // Position matters only to the 3D share, so plain 2D sources skip the mixer's lock each frame.
    if (params_.spatialBlend > 0.f) Push();
}

AudioListener::~AudioListener() {
    // A disabled listener has already cleared itself, and clearing again could remove another one
    // set since.
    if (isActiveAndEnabled()) AudioMixer::Instance().SetListener(false, {});
}

void AudioListener::OnEnable() { LateUpdate(); }

void AudioListener::OnDisable() { AudioMixer::Instance().SetListener(false, {}); }

void AudioListener::LateUpdate() {
    const Transform* t = transform();
    AudioMixer::Instance().SetListener(true, t ? t->position() : Vector3{}, t ? t->right() : Vector3::right());
}

AudioFilter::~AudioFilter() {
    if (attached_) AudioMixer::Instance().DetachFilter(this);
}

void AudioFilter::OnEnable() {
    // Keeps a repeated enable from adding the filter to the mixer twice.
    if (attached_) return;
    AudioMixer::Instance().AttachFilter(gameObject(), this);
    attached_ = true;
}

void AudioFilter::OnDisable() {
    if (!attached_) return;
    AudioMixer::Instance().DetachFilter(this);
    attached_ = false;
}

void RegisterAudioTypes() {
    auto& r = TypeRegistry::Instance();
    r.Register<AudioSource>("AudioSource").base<Behaviour>();
    r.Register<AudioListener>("AudioListener").base<Behaviour>();
}

}  // namespace engine
