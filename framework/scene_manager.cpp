/*
 * Changes the scene through the engine and starts a routine on Main that runs the callback later.
 * Both paths record the requested name first, which GetCurSceneName then prefers over the engine's
 * active scene.
 */
#include "framework/scene_manager.h"

#include <stdexcept>

#include "engine/core/routine.h"
#include "engine/scene/scene_manager.h"
#include "framework/main_host.h"

namespace HallFramework {

std::string TALMOREX_SceneManager::_curSceneName;

namespace {

Main& RequireMain() {
    Main* main = Main::Inst.get();
    if (!main) throw std::logic_error("SceneManager.ChangeScene runs its routine on Main, which does not exist");
    return *main;
}

// Takes its arguments by value because the coroutine outlives the call that started it.
engine::Routine LoadAsync(std::string name, std::function<void()> callback) {
    auto operation = engine::SceneManager::LoadSceneAsync(name);
    if (!operation) co_return;  // the engine said why
    while (!operation->isDone()) co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (callback) callback();
}

engine::Routine AfterAFrame(std::function<void()> callback) {
    co_await engine::NextFrame{};
    if (callback) callback();
}

}  // namespace

void TALMOREX_SceneManager::ChangeScene(const std::string& sceneName, bool isAsync, std::function<void()> callback) {
    // Fetched first, so a throw leaves the name and the scene as they were.
    Main& main = RequireMain();
    // While an asynchronous load runs, this is already the new name.
    _curSceneName = sceneName;
    if (isAsync) {
        main.StartRoutine(LoadAsync(sceneName, std::move(callback)));
        return;
    }
    engine::SceneManager::LoadScene(sceneName);
    main.StartRoutine(AfterAFrame(std::move(callback)));
}

std::string TALMOREX_SceneManager::GetCurSceneName() {
    return _curSceneName.empty() ? engine::SceneManager::GetActiveScene().name : _curSceneName;
}

}  // namespace HallFramework
