/*
 * Queues scene loads by name and carries them out from a player hook in the event phase, while
 * unloading happens at once. Both load calls resolve the file first, then append to one pending
 * list that RunPending drains in order through Apply. Apply and UnloadScene update the list of
 * loaded scenes and the active handle before telling listeners. All of this sits in one unlocked
 * static State.
 */
#include "engine/scene/scene_manager.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/player_hook.h"
#include "engine/data/scene_io.h"

namespace engine {

Delegate<void(Scene, LoadSceneMode)> SceneManager::sceneLoaded;
Delegate<void(Scene)> SceneManager::sceneUnloaded;

namespace {

struct LoadedScene {
    Scene scene;
    // Weak, so a root destroyed elsewhere simply fails to lock when the scene is unloaded.
    std::vector<std::weak_ptr<GameObject>> roots;
};

struct Pending {
    std::string name;
    std::filesystem::path file;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;  // none for a load at once
};

struct State {
    std::vector<std::filesystem::path> folders;
    std::vector<LoadedScene> loaded;
    std::vector<Pending> pending;
    // Counts up from 1 because handle 0 means no scene.
    int nextHandle = 1;
    int active = 0;
};

State& S() {
    static State s;
    return s;
}

void EnsureHook();

std::shared_ptr<GameObject> Shared(GameObject* go) {
    return std::static_pointer_cast<GameObject>(go->shared_from_this());
}

// Builds the scene; a single load first destroys every scene object not marked to survive.
void Apply(Pending& p) {
    State& s = S();
    if (p.mode == LoadSceneMode::Single) {
        // Holds shared pointers to the roots so that they stay valid while destroying one runs
        // code that may affect the others.
        std::vector<std::shared_ptr<GameObject>> roots = Player::Current().sceneRoots();
        for (auto& root : roots)
            if (root && !root->isDontDestroyOnLoad()) Object::DestroyImmediate(root.get());
        // The list is emptied before listeners run, so a sceneUnloaded handler no longer sees the
        // old scenes as loaded.
        std::vector<LoadedScene> gone = std::move(s.loaded);
        s.loaded.clear();
        for (auto& old : gone) {
            old.scene.isLoaded = false;
            if (SceneManager::sceneUnloaded) SceneManager::sceneUnloaded(old.scene);
        }
    }
    LoadedScene entry;
    entry.scene = {p.name, p.file.string(), s.nextHandle++, true};
    for (GameObject* root : LoadScene(p.file)) entry.roots.push_back(Shared(root));
    // An additive load becomes active only when nothing is. Loading A alone gives it handle 1 and
    // makes it active; adding B as handle 2 leaves 1 active.
    if (p.mode == LoadSceneMode::Single || s.active == 0) s.active = entry.scene.handle;
    // Copied because entry is moved into the list on the next line and listeners still need the
    // scene.
    const Scene scene = entry.scene;
    s.loaded.push_back(std::move(entry));
    if (SceneManager::sceneLoaded) SceneManager::sceneLoaded(scene, p.mode);
}

// At the start of a frame's event phase: loads at once, then asynchronous ones whose activation
// is allowed, in the order asked. One not yet allowed holds the ones behind it.
void RunPending() {
    State& s = S();
    while (!s.pending.empty()) {
        Pending& p = s.pending.front();
        if (p.operation && !p.operation->allowSceneActivation()) {
            // Leaves the operation at the front of the queue, so the next run of the hook tests it
            // again.
            p.operation->SetProgress(0.9f);
            return;
        }
        // Apply calls listeners that may queue more loads and reallocate the vector, so the entry
        // is moved out and erased first, and p is not used afterwards. Loads queued that way are
        // picked up by this same loop.
        Pending taken = std::move(p);
        s.pending.erase(s.pending.begin());
        try {
            Apply(taken);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        // Runs after a failed load too, so code waiting on the operation is not left hanging; the
        // failure itself shows only in the log.
        if (taken.operation) taken.operation->Complete();
    }
}

void EnsureHook() {
    // The static makes one hook for the whole process; each queued load calls Ensure on it again.
    static PlayerHook hook(FramePhase::EventSystem, -100, [] { RunPending(); });
    hook.Ensure();
}

// The engine reports an unknown scene in the log; the load does nothing.
std::filesystem::path Known(const std::string& name) {
    const auto file = SceneManager::FindSceneFile(name);
    if (file.empty())
        Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene of that name is in the scene folders");
    return file;
}

}  // namespace

void SceneManager::AddSceneFolder(const std::filesystem::path& folder) { S().folders.push_back(folder); }

// Folders added by AddSceneFolder are searched first, in the order added, then the data path and
// the streaming assets path; the first match wins. "Menu" looks for "Menu.scene.json" in each,
// while "a/Menu" is refused.
std::filesystem::path SceneManager::FindSceneFile(const std::string& name) {
    // A name, never a path: scripts pass it.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return {};
    // A copy, so the default folders appended below do not pile up in the stored list with every
    // search.
    std::vector<std::filesystem::path> folders = S().folders;
    for (const std::string& f : {Application::dataPath(), Application::streamingAssetsPath()})
        if (!f.empty()) folders.emplace_back(f);
    for (const auto& folder : folders) {
        // With an error code, a folder that is missing or unreadable counts as not having the file
        // instead of throwing.
        std::error_code ec;
        const auto file = folder / (name + ".scene.json");
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto file = Known(name);
    if (file.empty()) return;
    S().pending.push_back({name, std::move(file), mode, nullptr});
    EnsureHook();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto file = Known(name);
    if (file.empty()) return nullptr;
    auto operation = std::make_shared<AsyncOperation>();
    S().pending.push_back({name, std::move(file), mode, operation});
    EnsureHook();
    return operation;
}

// Takes the earliest loaded scene of that name; if it was loaded twice, a second call is needed
// for the other. Roots marked to survive loads are kept.
bool SceneManager::UnloadScene(const std::string& name) {
    State& s = S();
    for (auto it = s.loaded.begin(); it != s.loaded.end(); ++it) {
        if (it->scene.name != name) continue;
        LoadedScene gone = std::move(*it);
        s.loaded.erase(it);
        for (auto& weak : gone.roots)
            if (auto root = weak.lock(); root && !root->isDontDestroyOnLoad()) Object::DestroyImmediate(root.get());
        // If the active scene goes, the oldest one left takes over: with handles 1 and 2 loaded,
        // unloading 1 makes 2 active.
        if (s.active == gone.scene.handle) s.active = s.loaded.empty() ? 0 : s.loaded.front().scene.handle;
        gone.scene.isLoaded = false;
        if (sceneUnloaded) sceneUnloaded(gone.scene);
        return true;
    }
    return false;
}

Scene SceneManager::GetActiveScene() {
    for (const auto& l : S().loaded)
        if (l.scene.handle == S().active) return l.scene;
    // Reached when nothing is active; the default Scene has handle 0, so IsValid is false.
    return {};
}

int SceneManager::sceneCount() { return static_cast<int>(S().loaded.size()); }

// Claims every root the player has at this moment, so it belongs before other scenes are loaded.
// No sceneLoaded event is sent.
void SceneManager::AdoptLoadedScene(const std::string& name, const std::string& path) {
    State& s = S();
    LoadedScene entry;
    entry.scene = {name, path, s.nextHandle++, true};
    for (const auto& root : Player::Current().sceneRoots()) entry.roots.push_back(root);
    s.active = entry.scene.handle;
    s.loaded.push_back(std::move(entry));
}

void SceneManager::ResetForTests() {
    // Pending loads are dropped without completing their operations, and handles start again at 1.
    S() = State{};
    sceneLoaded = {};
    sceneUnloaded = {};
}

}  // namespace engine
