#pragma once
// AudioSource plays clips through the mixer: a main voice (Play, Pause, Stop, loop) and one-shots;
// volume, pitch, and for 3D sources attenuation by the distance to the AudioListener and panning by
// its orientation. AudioListener is the scene's ear. Both tell the mixer what changed on the main
// thread, positions (and the listener's orientation) once a frame.
#include <memory>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const { return IsAlive(clip_.get()) ? clip_.get() : nullptr; }
    void set_clip(std::shared_ptr<AudioClip> clip);
    float volume() const { return params_.volume; }
    void set_volume(float v);
    float pitch() const { return params_.pitch; }
    void set_pitch(float v);
    bool loop() const { return params_.loop; }
    void set_loop(bool on);
    bool mute() const { return params_.mute; }
    void set_mute(bool on);
    float spatialBlend() const { return params_.spatialBlend; }
    void set_spatialBlend(float v);
    float minDistance() const { return params_.minDistance; }
    void set_minDistance(float v);
    float maxDistance() const { return params_.maxDistance; }
    void set_maxDistance(float v);

    // Starts the clip from its beginning; a clip that does not decode logs an error and plays
    // nothing.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
    bool isPlaying() const;
    // Seconds into the main voice.
    float time() const;

    void OnDisable() override;
    void LateUpdate() override;

private:
    void Push();
    std::unique_ptr<ClipReader> Open(const std::shared_ptr<AudioClip>& clip);

    std::shared_ptr<AudioClip> clip_;
    SourceParams params_;
    int id_ = 0;
};

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

void RegisterAudioTypes();

}  // namespace engine
