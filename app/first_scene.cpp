#include "app/first_scene.h"

#include "engine/core/game_object.h"
#include "framework/launch.h"
#include "framework/main_host.h"
#include "platform/android_sdk_manager.h"

namespace app {

void BuildFirstScene() {
    auto main = engine::GameObject::Create("Main");
    main->SetActive(false);
    main->AddComponent<HallFramework::Main>();

    // The activity addresses its answers to this object; the bridge must exist before Main starts.
    auto gameManager = engine::GameObject::Create("GameManager");
    gameManager->SetActive(false);
    gameManager->AddComponent<hall::AndroidSDKManager>();

    auto splash = engine::GameObject::Create("MainPic");
    splash->SetActive(false);
    auto background = engine::GameObject::Create("FadeBg");

    auto launchObject = engine::GameObject::Create("Launch");
    auto* launch = launchObject->AddComponent<hall::Launch>();
    launch->Main = main;
    launch->GameManager = gameManager;
    launch->MainPic = splash;
    launch->FadeBg = background;
}

}  // namespace app
