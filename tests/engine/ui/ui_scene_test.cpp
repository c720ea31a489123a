// UI components in template files: every component loads with its fields, references inside the
// file (a button's target graphic, its persistent click listener) resolve, a loaded button
// clicks, and a clone keeps all of it pointing at its own objects.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/type_registry.h"
#include "engine/data/instantiate.h"
#include "engine/data/scene_io.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "event_test_support.h"

using namespace ui_test;
using engine::Color;
using engine::Vector2;

namespace {

// Stands in for game code as the click target. Calls add up, so a listener fired twice would show
// as 10 instead of 5.
class Counter : public engine::Behaviour {
public:
    void Add(int n) { count += n; }
    int count = 0;
};

// Paths in "ref" start with the root's own name, as in "Lobby/Wallet", while Find in the tests
// starts below the root, as in "Games/Fish". Enums are written as numbers: imageType 3 must load
// as Filled, alignment 4 as MiddleCenter and navigation mode 1 as Horizontal. The component and
// method names of the counter must match its registration in SetUp. The tests repeat many of these
// values, so both places change together.
constexpr const char* kLobby = R"({
  "name": "Lobby",
  "layer": 5,
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "sortingOrder": 2},
    {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [800, 600], "matchWidthOrHeight": 0.5},
    {"type": "GraphicRaycaster"},
    {"type": "CanvasGroup", "alpha": 0.75}
  ],
  "children": [
    {"name": "EventSystem", "components": [
      {"type": "EventSystem", "pixelDragThreshold": 7},
      {"type": "StandaloneInputModule"}
    ]},
    {"name": "Wallet", "components": [{"type": "UiSceneTestCounter"}]},
    {"name": "Background", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.1, 0.2, 0.3, 1], "raycastTarget": false, "imageType": 3, "fillMethod": 0,
       "fillAmount": 0.5, "fillOrigin": 1}
    ]},
    {"name": "Games", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [400, 100]},
      {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": 4,
       "padding": {"left": 5, "right": 6, "top": 7, "bottom": 8}},
      {"type": "Mask", "showMaskGraphic": false},
      {"type": "Image"}
    ], "children": [
      {"name": "Fish", "components": [
        {"type": "RectTransform"},
        {"type": "LayoutElement", "preferredWidth": 120, "preferredHeight": 80},
        {"type": "Image", "color": [1, 0.5, 0, 1]},
        {"type": "Button", "interactable": true,
         "targetGraphic": {"ref": "Lobby/Games/Fish", "component": "Image"},
         "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0},
         "navigation": {"mode": 1},
         "onClick": [{"target": {"ref": "Lobby/Wallet", "component": "UiSceneTestCounter"},
                      "method": "Add", "argument": 5}]},
        {"type": "Outline", "effectColor": [0, 0, 0, 0.5], "effectDistance": [2, -2]}
      ], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "<b>Fish</b>", "fontSize": 28, "alignment": 4, "raycastTarget": false,
           "resizeTextForBestFit": true, "resizeTextMaxSize": 40}
        ]},
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "RawImage", "uvRect": [0, 0, 0.5, 0.5]}]}
      ]}
    ]}
  ]
})";

class UiSceneTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        // The object is destroyed before the pointer is reset, since get() would give null
        // afterwards. The base SetUp has to run first because it is what supplies this object.
        engine::Object::DestroyImmediate(esObject.get());  // the template brings its own
        esObject.reset();
        engine::ui::RegisterUiTypes();
        // SetUp runs for each test, so this registration is repeated each time, and it has to
        // happen before a template is loaded. The type name and the message name are the strings
        // that the template's listener uses.
        engine::TypeRegistry::Instance()
            .Register<Counter>("UiSceneTestCounter")
            .base<engine::Behaviour>()
            .message("Add", &Counter::Add);
        // Equal to the template's reference resolution, so width and height both have a ratio of 1
        // and the layout's units match screen pixels.
        engine::Screen::SetResolution(800, 600, false);
    }
};

TEST_F(UiSceneTest, EveryUiComponentLoadsWithItsFields) {
    GameObject* lobby = engine::InstantiateFromText(kLobby, "Lobby.prefab.json");
    // Fatal, because every check that follows goes through this pointer.
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetComponent<ui::Canvas>()->sortingOrder(), 2);
    auto* scaler = lobby->GetComponent<ui::CanvasScaler>();
    EXPECT_EQ(scaler->uiScaleMode(), ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution(), Vector2(800, 600));
    EXPECT_FLOAT_EQ(lobby->GetComponent<ui::CanvasGroup>()->alpha(), 0.75f);
    EXPECT_NE(lobby->GetComponent<ui::GraphicRaycaster>(), nullptr);

    auto* es = lobby->transform()->Find("EventSystem")->gameObject()->GetComponent<ui::EventSystem>();
    EXPECT_EQ(es->pixelDragThreshold(), 7);
    // Holds because the fixture's own event system was destroyed in SetUp, which leaves the
    // template's as the current one.
    EXPECT_EQ(ui::EventSystem::current(), es);

    auto* bg = lobby->transform()->Find("Background")->gameObject()->GetComponent<ui::Image>();
    EXPECT_EQ(bg->color(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FALSE(bg->raycastTarget());
    // The key is imageType because "type" already names the component; its 3 comes back as Filled.
    EXPECT_EQ(bg->type(), ui::Image::Type::Filled);
    EXPECT_EQ(bg->fillMethod(), ui::Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bg->fillAmount(), 0.5f);
    EXPECT_EQ(bg->fillOrigin(), 1);

    GameObject* games = lobby->transform()->Find("Games")->gameObject();
    auto* row = games->GetComponent<ui::HorizontalLayoutGroup>();
    EXPECT_FLOAT_EQ(row->spacing(), 10);
    EXPECT_EQ(row->childAlignment(), ui::TextAnchor::MiddleCenter);
    // The four sides have different values, so two swapped sides would fail. The extra parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ(row->padding(), (ui::RectOffset{5, 6, 7, 8}));
    EXPECT_FALSE(games->GetComponent<ui::Mask>()->showMaskGraphic());

    GameObject* fish = games->transform()->Find("Fish")->gameObject();
    EXPECT_FLOAT_EQ(fish->GetComponent<ui::LayoutElement>()->preferredWidth(), 120);
    auto* button = fish->GetComponent<ui::Button>();
    // Compares pointers, not values: the reference must lead to the very Image on this Fish
    // object.
    EXPECT_EQ(button->targetGraphic(), fish->GetComponent<ui::Image>());
    EXPECT_EQ(button->colors().pressedColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(button->colors().normalColor, Color::white());  // keys left out keep their default
    EXPECT_EQ(button->navigation().mode, ui::Navigation::Mode::Horizontal);
    // Fatal, since the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(button->onClick().GetPersistentEventCount(), 1);
    EXPECT_EQ(button->onClick().GetPersistentMethodName(0), "Add");
    auto* outline = fish->GetComponent<ui::Outline>();
    EXPECT_EQ(outline->effectDistance(), Vector2(2, -2));

    auto* label = fish->transform()->Find("Label")->gameObject()->GetComponent<ui::Text>();
    EXPECT_EQ(label->text(), "<b>Fish</b>");
    EXPECT_EQ(label->fontSize(), 28);
    EXPECT_EQ(label->alignment(), ui::TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->resizeTextForBestFit());
    auto* icon = fish->transform()->Find("Icon")->gameObject()->GetComponent<ui::RawImage>();
    EXPECT_EQ(icon->uvRect(), engine::Rect(0, 0, 0.5f, 0.5f));
}

TEST_F(UiSceneTest, ALoadedButtonCallsItsPersistentListenerAndAClonePointsAtItsOwnObjects) {
    GameObject* lobby = engine::InstantiateFromText(kLobby, "Lobby.prefab.json");
    auto* wallet = lobby->transform()->Find("Wallet")->gameObject()->GetComponent<Counter>();
    // Until a frame has run the layout group has not placed Fish, and the corners read below would
    // give the wrong spot to click.
    Frame();  // layout: the row places Fish at its padding
    auto* fishRect = ui::AsRect(lobby->transform()->Find("Games/Fish"));
    std::array<engine::Vector3, 4> corners;
    fishRect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button.
    float x = (corners[0].x + corners[2].x) / 2, y = (corners[0].y + corners[2].y) / 2;
    Click(x, y);
    // The whole path is covered here: pointer, raycast, button, then the stored listener with its
    // argument 5.
    EXPECT_EQ(wallet->count, 5);

    // Cloned after the click, when the original counter already stands at 5, which the last checks
    // make use of.
    GameObject* copy = engine::Instantiate(lobby);
    GameObject* copyFish = copy->transform()->Find("Games/Fish")->gameObject();
    auto* copyButton = copyFish->GetComponent<ui::Button>();
    EXPECT_EQ(copyButton->targetGraphic(), copyFish->GetComponent<ui::Image>());
    auto* copyWallet = copy->transform()->Find("Wallet")->gameObject()->GetComponent<Counter>();
    // The listener's target must be the counter inside the copy; a pointer carried over unchanged
    // would still lead to the original.
    EXPECT_EQ(copyButton->onClick().GetPersistentTarget(0), copyWallet);
    // Fires the event directly, without pointer or raycast, so only the target of the clone's
    // listener matters.
    copyButton->onClick().Invoke();
    // The clone's counter has to start from 0, as count is not among the registered members; a
    // tally carried over would make this 10.
    EXPECT_EQ(copyWallet->count, 5);
    // Still 5 and not 10, so the clone's event did not reach the original's counter.
    EXPECT_EQ(wallet->count, 5);
}

TEST_F(UiSceneTest, AnUnknownUiFieldNamesTheFileAndTheField) {
    try {
        // The key is misspelt on purpose: a loader that skipped unknown keys would hide such
        // typing errors in templates.
        engine::InstantiateFromText(R"({"name": "X", "components": [{"type": "Image", "fillAmunt": 1}]})",
                                    "Bad.prefab.json");
        // Reached only when loading did not throw. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no error";
    } catch (const engine::SceneFormatError& e) {
        // The field is looked for within the message, so its wording may change, while the file
        // name must match exactly.
        EXPECT_NE(std::string(e.what()).find("fillAmunt"), std::string::npos);
        EXPECT_EQ(e.file(), "Bad.prefab.json");
    }
}

}  // namespace
