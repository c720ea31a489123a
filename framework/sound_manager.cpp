/*
 * Loads clips through the resource registry and plays them on audio sources that Inst makes on
 * demand, so the playback and volume calls run Inst before touching a source. Music volume is kept
 * in _volume and applied at each start, while effects take their volume from the caller. Extra
 * sources are tracked in _effectAudios, so that SetSoundVolume can reach them and StopExtendSound
 * can tell them from other sources.
 */
#include "framework/sound_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/transform.h"
#include "framework/main_host.h"
#include "framework/resource_manager.h"

namespace HallFramework {

namespace {

// An asset of another type fails the cast and gives null, just like a missing one.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, const std::string& abName) {
    return std::dynamic_pointer_cast<engine::AudioClip>(TALMOREX_ResourceManager::LoadAsset(abName, name));
}

engine::AudioSource* SourceUnderMain(const char* name, engine::GameObject** object = nullptr) {
    Main* main = Main::Inst.get();
    if (!main || !main->gameObject()) throw std::logic_error("the sound sources live under Main, which does not exist");
    auto go = engine::GameObject::Create(name);
    go->transform()->SetParent(main->transform(), false);
    if (object) *object = go.get();
    return go->AddComponent<engine::AudioSource>();
}

}  // namespace

void TALMOREX_SoundManager::Inst() {
    if (!_audio.get()) _audio = engine::Ref<engine::AudioSource>(SourceUnderMain("musicAudio"));
    if (!_effectAudio.get()) {
        // The object is kept as well as its source, because PlayExtendSound adds its sources to
        // that same object.
        engine::GameObject* parent = nullptr;
        _effectAudio = engine::Ref<engine::AudioSource>(SourceUnderMain("effectAudio", &parent));
        effectParent = engine::Ref<engine::GameObject>(parent);
    }
}

void TALMOREX_SoundManager::PlayBacksound(const std::string& name, bool canPlay, const std::string& abName) {
    Inst();
    engine::AudioSource* music = _audio.get();
    if (canPlay) {
        try {
            music->set_loop(true);
            music->set_clip(Clip(name, abName));
            music->set_volume(_volume);
            music->Play();
        } catch (const std::exception&) {
            // Music is never worth an error to the caller.
        }
    } else if (music->clip()) {
        // Reached only when a clip is set; clearing it makes a second stop request do nothing.
        music->Stop();
        music->set_clip(nullptr);
    }
}

void TALMOREX_SoundManager::PlaySound(const std::string& name, float volumn, const std::string& abName) {
    Inst();
    try {
        if (auto clip = Clip(name, abName)) _effectAudio.get()->PlayOneShot(clip, volumn);
    } catch (const std::exception&) {}
}

engine::AudioSource* TALMOREX_SoundManager::PlayExtendSound(const std::string& name, float volumn,
                                                            const std::string& abName) {
    Inst();
    try {
        auto clip = Clip(name, abName);
        if (!clip) return nullptr;
        auto* source = effectParent.get()->AddComponent<engine::AudioSource>();
        source->set_clip(clip);
        // The caller's volume holds until the next SetSoundVolume, which overwrites it.
        source->set_volume(volumn);
        _effectAudios.emplace_back(source);
        return source;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TALMOREX_SoundManager::StopExtendSound(engine::AudioSource* audio) {
    // Null, an untracked source and one already stopped all find no entry and are left alone.
    auto it = std::find_if(_effectAudios.begin(), _effectAudios.end(),
                           [audio](const engine::Ref<engine::AudioSource>& r) { return audio && r.get() == audio; });
    if (it == _effectAudios.end()) return;
    _effectAudios.erase(it);
    engine::Object::Destroy(audio);
}

void TALMOREX_SoundManager::SetBackMusicVolume(float value) {
    Inst();
    _volume = value;
    _audio.get()->set_volume(value);
}

void TALMOREX_SoundManager::SetSoundVolume(float value) {
    Inst();
    _effectVolume = value;
    _effectAudio.get()->set_volume(value);
    // Entries whose source has been destroyed give null and are skipped.
    for (auto& source : _effectAudios)
        if (auto* s = source.get()) s->set_volume(value);
}

void TALMOREX_SoundManager::ResetForTests() {
    _volume = _effectVolume = 1;
    _audio = {};
    _effectAudio = {};
    effectParent = {};
    _effectAudios.clear();
}

}  // namespace HallFramework
