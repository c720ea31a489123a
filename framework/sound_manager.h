#pragma once
// Music and sound effects for scripts: one looping music source, one source for one-shot
// effects, and extra effect sources that scripts hold and stop, all under Main's object (so they
// survive scene changes). Clips come from packed archives through the resource registry; a
// missing clip plays nothing and no operation raises an error.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace HallFramework {

class TALMOREX_SoundManager {
public:
    static inline float _volume = 1;
    static inline float _effectVolume = 1;
    static inline engine::Ref<engine::AudioSource> _audio;
    static inline engine::Ref<engine::AudioSource> _effectAudio;
    static inline engine::Ref<engine::GameObject> effectParent;
    static inline std::vector<engine::Ref<engine::AudioSource>> _effectAudios;

    static void PlayBacksound(const std::string& name, bool canPlay, const std::string& abName);
    static void PlaySound(const std::string& name, float volumn, const std::string& abName);
    // Not started: the caller plays, loops or stops it. None when the clip is missing.
    static engine::AudioSource* PlayExtendSound(const std::string& name, float volumn, const std::string& abName);
    static void StopExtendSound(engine::AudioSource* audio);
    static void SetBackMusicVolume(float value);
    static void SetSoundVolume(float value);
    static void ResetForTests();

private:
    // Makes the sources under Main's object when they are missing or were destroyed.
    static void Inst();
};

}  // namespace HallFramework
