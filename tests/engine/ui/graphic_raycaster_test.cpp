// The graphic raycaster on real canvases: draw order decides what is in front, canvases sort by
// their order, raycast targets, canvas groups and masks decide what can be hit, and camera
// canvases are hit through their camera.
#include "engine/ui/graphic_raycaster.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "event_test_support.h"

using namespace ui_test;
using engine::Rect;
using engine::Screen;
using ui::Canvas;
using ui::RectTransform;

namespace {

class Box : public ui::MaskableGraphic {};

class GraphicRaycasterTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        Screen::SetResolution(800, 600, false);
    }

    // An overlay canvas with a raycaster, filling the screen.
    GameObject* NewCanvas(const std::string& name, int sortingOrder = 0) {
        auto go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->set_sortingOrder(sortingOrder);
        go->AddComponent<ui::GraphicRaycaster>();
        keep.push_back(go);
        return go.get();
    }
    // A box at screen rect `r` (canvas units are pixels here), with a recorder.
    GameObject* NewBox(const std::string& name, GameObject* parent, Rect r) {
        auto go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        go->transform()->SetParent(parent->transform(), false);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        // Children of a box are placed relative to the box's own corner.
        rt->set_anchoredPosition({r.x, r.y});
        rt->set_sizeDelta({r.width, r.height});
        go->AddComponent<Box>();
        go->AddComponent<Recorder>();
        return go.get();
    }
    // Names of what a pointer at (x, y) hits, front first.
    std::vector<std::string> Hits(float x, float y) {
        Frame();  // lays the canvases out
        ui::PointerEventData data(eventSystem);
        data.position = {x, y};
        std::vector<ui::RaycastResult> results;
        eventSystem->RaycastAll(data, results);
        std::vector<std::string> names;
        for (auto& r : results) names.push_back(r.gameObject.get() ? r.gameObject->name() : "<null>");
        return names;
    }

    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(GraphicRaycasterTest, WhatIsDrawnLaterIsHitFirst) {
    GameObject* canvas = NewCanvas("Canvas");
    NewBox("Back", canvas, {0, 0, 200, 200});
    GameObject* front = NewBox("Front", canvas, {100, 100, 200, 200});
    NewBox("Child", front, {0, 0, 50, 50});
    EXPECT_EQ(Hits(120, 120), (Strings{"Child", "Front", "Back"}));
    EXPECT_EQ(Hits(50, 50), (Strings{"Back"}));
    EXPECT_EQ(Hits(700, 500), (Strings{}));
    // The pointer enters the front object and its parents; the click goes to it only.
    MoveTo(120, 120);
    EXPECT_EQ(Take(), (Strings{"Child:Enter", "Front:Enter"}));
    Click(120, 120);
    EXPECT_EQ(Take(), (Strings{"Child:Down", "Child:InitDrag", "Child:Up", "Child:Click"}));
}

TEST_F(GraphicRaycasterTest, TargetsGroupsAndStateDecideWhatCanBeHit) {
    GameObject* canvas = NewCanvas("Canvas");
    NewBox("Back", canvas, {0, 0, 200, 200});
    GameObject* front = NewBox("Front", canvas, {0, 0, 200, 200});
    auto* box = front->GetComponent<Box>();

    box->set_raycastTarget(false);
    EXPECT_EQ(Hits(50, 50), (Strings{"Back"}));
    box->set_raycastTarget(true);

    box->set_enabled(false);
    EXPECT_EQ(Hits(50, 50), (Strings{"Back"}));
    box->set_enabled(true);

    auto* group = front->AddComponent<ui::CanvasGroup>();
    group->set_blocksRaycasts(false);
    EXPECT_EQ(Hits(50, 50), (Strings{"Back"}));
    // A group that ignores its parents decides for its subtree alone.
    GameObject* inner = NewBox("Inner", front, {0, 0, 100, 100});
    auto* innerGroup = inner->AddComponent<ui::CanvasGroup>();
    innerGroup->set_ignoreParentGroups(true);
    EXPECT_EQ(Hits(50, 50), (Strings{"Inner", "Back"}));
    group->set_blocksRaycasts(true);

    front->SetActive(false);
    EXPECT_EQ(Hits(50, 50), (Strings{"Back"}));
}

TEST_F(GraphicRaycasterTest, MasksClipHitsToTheirRects) {
    GameObject* canvas = NewCanvas("Canvas");
    GameObject* viewport = NewBox("Viewport", canvas, {0, 0, 100, 100});
    viewport->AddComponent<ui::Mask>();
    GameObject* content = NewBox("Content", viewport, {0, 0, 300, 100});
    GameObject* inner = NewBox("Inner", content, {0, 0, 50, 50});
    inner->AddComponent<ui::Mask>();  // nested: both masks clip
    NewBox("Deep", inner, {0, 0, 200, 200});
    EXPECT_EQ(Hits(20, 20), (Strings{"Deep", "Inner", "Content", "Viewport"}));
    EXPECT_EQ(Hits(70, 20), (Strings{"Content", "Viewport"}));  // outside the inner mask
    EXPECT_EQ(Hits(150, 20), (Strings{}));                      // outside the viewport
    // A disabled mask clips nothing.
    viewport->GetComponent<ui::Mask>()->set_enabled(false);
    EXPECT_EQ(Hits(150, 20), (Strings{"Content"}));
}

// A round hit area: only points within the radius of the rect's centre count.
class RoundHitArea : public engine::Behaviour, public ui::ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 p, engine::Camera*) const override {
        return (p - Vector2(100, 100)).sqrMagnitude() <= 50.0f * 50.0f;
    }
};

TEST_F(GraphicRaycasterTest, ARaycastFilterOnTheObjectOrAboveDecidesTheHit) {
    GameObject* canvas = NewCanvas("Canvas");
    GameObject* disc = NewBox("Disc", canvas, {50, 50, 100, 100});
    NewBox("Dot", disc, {0, 0, 10, 10});  // in the rect's corner, outside the circle
    disc->AddComponent<RoundHitArea>();
    EXPECT_EQ(Hits(100, 100), (Strings{"Disc"}));
    EXPECT_EQ(Hits(55, 55), (Strings{}));
    disc->GetComponent<RoundHitArea>()->set_enabled(false);
    EXPECT_EQ(Hits(55, 55), (Strings{"Dot", "Disc"}));
}

TEST_F(GraphicRaycasterTest, CanvasesSortByTheirOrderBeforeDrawOrder) {
    GameObject* low = NewCanvas("Low", 0);
    GameObject* high = NewCanvas("High", 5);
    NewBox("OnHigh", high, {0, 0, 100, 100});
    NewBox("OnLow", low, {0, 0, 100, 100});
    EXPECT_EQ(Hits(50, 50), (Strings{"OnHigh", "OnLow"}));
    low->GetComponent<Canvas>()->set_sortingOrder(10);
    EXPECT_EQ(Hits(50, 50), (Strings{"OnLow", "OnHigh"}));
}

TEST_F(GraphicRaycasterTest, ANestedCanvasThatOverridesSortingSortsOnItsOwn) {
    GameObject* root = NewCanvas("Root", 0);
    GameObject* popup = NewBox("Popup", root, {0, 0, 200, 200});
    auto* nested = popup->AddComponent<Canvas>();
    popup->AddComponent<ui::GraphicRaycaster>();
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(3);
    NewBox("Cover", root, {0, 0, 200, 200});  // drawn after the popup in the root's batch
    EXPECT_EQ(Hits(50, 50), (Strings{"Popup", "Cover"}));
    nested->set_overrideSorting(false);
    nested->set_sortingOrder(0);
    EXPECT_EQ(Hits(50, 50), (Strings{"Cover", "Popup"}));
}

// Stands in for a physics raycaster: everything under the pointer through its camera, at a
// distance.
class SceneRaycaster : public ui::BaseRaycaster {
public:
    engine::Camera* camera = nullptr;
    engine::Ref<GameObject> hit;
    float distance = 10;
    void Raycast(ui::PointerEventData& data, std::vector<ui::RaycastResult>& out) override {
        if (!hit.get()) return;
        ui::RaycastResult r;
        r.gameObject = hit;
        r.module = this;
        r.distance = distance;
        r.screenPosition = data.position;
        r.index = static_cast<float>(out.size());
        out.push_back(r);
    }
    engine::Camera* eventCamera() const override { return camera; }
};

TEST_F(GraphicRaycasterTest, OverlayCanvasesComeBeforeSceneHitsAndCamerasOrderByDepth) {
    auto nearGo = GameObject::Create("NearCamera");
    auto* nearCam = nearGo->AddComponent<engine::Camera>();
    auto farGo = GameObject::Create("FarCamera");
    auto* farCam = farGo->AddComponent<engine::Camera>();
    nearCam->set_depth(1);
    farCam->set_depth(0);
    auto rock = GameObject::Create("Rock");
    auto wall = GameObject::Create("Wall");
    auto* farScene = farGo->AddComponent<SceneRaycaster>();
    farScene->camera = farCam;
    farScene->hit = rock;
    farScene->distance = 1;  // nearer, but its camera draws first
    auto* nearScene = nearGo->AddComponent<SceneRaycaster>();
    nearScene->camera = nearCam;
    nearScene->hit = wall;
    EXPECT_EQ(Hits(50, 50), (Strings{"Wall", "Rock"}));
    GameObject* canvas = NewCanvas("Canvas");
    NewBox("Hud", canvas, {0, 0, 100, 100});
    EXPECT_EQ(Hits(50, 50), (Strings{"Hud", "Wall", "Rock"}));
}

TEST_F(GraphicRaycasterTest, AZeroSizeRectIsNeverHit) {
    GameObject* canvas = NewCanvas("Canvas");
    NewBox("Empty", canvas, {10, 10, 0, 0});
    EXPECT_EQ(Hits(10, 10), (Strings{}));
}

TEST_F(GraphicRaycasterTest, CameraCanvasesAreHitThroughTheirCamera) {
    auto camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(3);
    camGo->transform()->set_position({0, 0, -10});
    // The camera sees only the right half of the screen.
    cam->set_rect({0.5f, 0, 0.5f, 1});
    GameObject* canvas = NewCanvas("Canvas");
    auto* c = canvas->GetComponent<Canvas>();
    c->set_renderMode(ui::RenderMode::ScreenSpaceCamera);
    c->set_worldCamera(cam);
    c->set_planeDistance(5);
    // Canvas units follow the camera's pixel rect (400 x 600): a box over its lower-left quarter.
    NewBox("Box", canvas, {0, 0, 200, 300});
    EXPECT_EQ(Hits(500, 100), (Strings{"Box"}));
    EXPECT_EQ(Hits(700, 500), (Strings{}));
    EXPECT_EQ(Hits(100, 100), (Strings{}));  // outside the camera's viewport
    ui::PointerEventData data(eventSystem);
    data.position = {500, 100};
    std::vector<ui::RaycastResult> results;
    eventSystem->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 1u);
    // From the ray's start on the near plane to the canvas plane.
    EXPECT_NEAR(results[0].distance, 5.0f - cam->nearClipPlane(), 1e-3f);
    EXPECT_EQ(results[0].module->eventCamera(), cam);
}

}  // namespace
