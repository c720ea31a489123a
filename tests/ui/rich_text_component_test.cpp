// The RichText component: what each property change triggers, the character limit, pictures
// from a real archive placed as child images, automatic size, and link clicks through the event
// system reaching a script callback.
#include "ui/rich_text.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/image_encode.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/resource_manager.h"
#include "scripting/lua_binder.h"
#include "tests/ui/fake_glyphs.h"
#include "tools/hallpack/pack.h"
#include "ui/ui_registration.h"

namespace {

namespace fs = std::filesystem;
namespace eui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using hall::RichText;
using RM = HallFramework::TALMOREX_ResourceManager;

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        engine::Debug::ResetForTests();
        RM::ResetForTests();
        engine::Screen::set_width(800);
        engine::Screen::set_height(600);
        hall::RegisterHallUiTypes();
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
        camObject = GameObject::Create("UICamera");
        camObject->set_tag("UICamera");
        camera = camObject->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camObject->transform()->set_localPosition({0, 0, -10});
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<eui::Canvas>();
        canvas->set_renderMode(eui::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(camera);
        canvasObject->AddComponent<eui::GraphicRaycaster>();
        auto go = GameObject::Create("Rich");
        go->AddComponent<eui::RectTransform>();
        go->transform()->SetParent(canvasObject->transform(), false);
        rt = eui::AsRect(go->transform());
        rt->set_sizeDelta({300, 200});
        richObject = go.get();
        text = go->AddComponent<RichText>();
        auto glyphs = std::make_unique<ui_test::FakeGlyphs>();
        fake = glyphs.get();
        text->SetGlyphSourceForTests(std::move(glyphs));
        text->set_font(eui::Font::GetBuiltin());
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        RM::ResetForTests();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    void Frame() { engine::Player::Current().Step(1.0f / 60); }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A real archive "pics" holding a 64 x 32 picture "ico/a.png".
    void AddPictureArchive() {
        fs::create_directories(tmp / "src" / "ico");
        std::vector<engine::Color32> px(64 * 32, engine::Color32{255, 0, 0, 255});
        auto png = engine::EncodePng(64, 32, px);
        std::ofstream(tmp / "src" / "ico" / "a.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        hallpack::PackFolder(tmp / "src", tmp / "pics.u3d");
        RM::AddBundle("pics.u3d", engine::AssetBundle::LoadFromFile(tmp / "pics.u3d"), false);
    }
    std::vector<GameObject*> Pictures() const {
        std::vector<GameObject*> out;
        for (int k = 0; k < richObject->transform()->childCount(); ++k) {
            GameObject* c = richObject->transform()->GetChild(k)->gameObject();
            if (c->activeSelf() && c->GetComponent<hall::RichTextAssetIdentify>()) out.push_back(c);
        }
        return out;
    }
    // The screen point over a local point of the text.
    Vector2 Screen(Vector2 local) const {
        return eui::RectTransformUtility::WorldToScreenPoint(camera, rt->TransformPoint(Vector3(local.x, local.y, 0)));
    }

    fs::path tmp = fs::temp_directory_path() / ("richtext_test_" + std::to_string(::getpid()));
    std::vector<std::string> logs;
    int logId = 0;
    std::shared_ptr<GameObject> camObject, canvasObject;
    engine::Camera* camera = nullptr;
    eui::Canvas* canvas = nullptr;
    eui::RectTransform* rt = nullptr;
    GameObject* richObject = nullptr;
    RichText* text = nullptr;
    ui_test::FakeGlyphs* fake = nullptr;
};

TEST_F(RichTextTest, SettersClampAndParseOnlyWhenTheTextCanChange) {
    text->set_text("ab");
    const int parses = text->parseCount(), layouts = text->layoutCount();
    for (int v : {0, -5}) {
        text->set_fontSize(v);
        EXPECT_EQ(text->fontSize(), 1);
    }
    text->set_offCharX(3);
    text->set_alignment(4);
    EXPECT_EQ(text->parseCount(), parses);
    EXPECT_EQ(text->layoutCount(), layouts + 4);
    text->set_outLineColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(text->layoutCount(), layouts + 4) << "the outline is off";
    text->set_isNeedOutLine(true);
    EXPECT_EQ(text->outLineColor(), engine::Color(1, 0, 0, 1));
    text->set_outLineColor(engine::Color(0, 1, 0, 1));
    EXPECT_EQ(text->layoutCount(), layouts + 6);
    text->set_tColor(engine::Color(0, 0, 1, 1));
    text->set_enableRichText(false);
    EXPECT_EQ(text->parseCount(), parses + 2);
    text->set_maxChars(-1);
    EXPECT_EQ(text->maxChars(), 0);
    EXPECT_TRUE(text->lines().empty());
}

TEST_F(RichTextTest, CharacterLimitCountsTagsAndKeepsPairsWhole) {
    std::string s = "<b>";
    while (s.size() < 1200) s += "x";
    text->set_text(s);
    EXPECT_EQ(text->parsedText().size(), 1001u);
    text->set_maxChars(3);
    text->set_text(
        "ab\xF0\x9F\x98\x80"
        "c");
    EXPECT_EQ(text->parsedText(), u"ab\n") << "the emoji would be cut in two";
    text->set_maxChars(2);
    text->set_text("<b>x");
    EXPECT_EQ(text->parsedText(), u"<b\n") << "a tag cut in two is text";
}

TEST_F(RichTextTest, PicturesComeFromArchivesAndAreSizedByTheReferenceChild) {
    AddPictureArchive();
    text->set_text("<res=pics:ico/a.png>");
    ASSERT_EQ(text->assetDataDict().size(), 1u);
    EXPECT_EQ(text->assetDataDict().begin()->second.width, 64);
    EXPECT_EQ(text->assetDataDict().begin()->second.height, 32);

    auto ref = GameObject::Create(RichText::kDefaultRefHeightGoName);
    ref->AddComponent<eui::RectTransform>();
    ref->transform()->SetParent(richObject->transform(), false);
    eui::AsRect(ref->transform())->set_sizeDelta({10, 30});
    text->set_text("<res=pics:ico/a.png>");
    const auto& entry = text->assetDataDict().begin()->second;
    EXPECT_EQ(entry.width, 60);
    EXPECT_EQ(entry.height, 30);
    text->set_text("<res=pics:ico/a.png size=2>");
    ASSERT_EQ(text->lines().size(), 1u);
    ASSERT_EQ(text->lines()[0].assetDatas.size(), 1u);
    EXPECT_EQ(text->lines()[0].assetDatas[0].width, 120);
    EXPECT_EQ(text->lines()[0].assetDatas[0].height, 60);

    // After the mesh rebuild the next frame update places one image, twice over no more.
    Frame();
    Frame();
    Frame();
    auto pics = Pictures();
    ASSERT_EQ(pics.size(), 1u);
    auto* prt = eui::AsRect(pics[0]->transform());
    EXPECT_EQ(prt->sizeDelta(), Vector2(120, 60));
    EXPECT_EQ(prt->anchorMin(), Vector2(0, 1));
    ASSERT_NE(pics[0]->GetComponent<eui::Image>(), nullptr);
    EXPECT_NE(pics[0]->GetComponent<eui::Image>()->sprite(), nullptr);
}

// A rebuild removes only this text's own pictures: those of a rich text nested below it stay,
// and a hidden one of its own goes too.
TEST_F(RichTextTest, RebuildRemovesOnlyItsOwnPictures) {
    AddPictureArchive();
    auto inner = GameObject::Create("Inner");
    inner->AddComponent<eui::RectTransform>();
    inner->transform()->SetParent(richObject->transform(), false);
    auto* nested = inner->AddComponent<RichText>();
    nested->SetGlyphSourceForTests(std::make_unique<ui_test::FakeGlyphs>());
    nested->set_font(eui::Font::GetBuiltin());
    nested->set_text("<res=pics:ico/a.png>");
    text->set_text("<res=pics:ico/a.png>");
    Frame();
    Frame();
    auto countPictures = [](GameObject* owner) {
        int n = 0;
        for (int k = 0; k < owner->transform()->childCount(); ++k) {
            GameObject* c = owner->transform()->GetChild(k)->gameObject();
            if (!c->markedForDestroy() && c->activeSelf() && c->GetComponent<hall::RichTextAssetIdentify>()) ++n;
        }
        return n;
    };
    ASSERT_EQ(countPictures(inner.get()), 1);
    ASSERT_EQ(countPictures(richObject), 1);
    Pictures()[0]->SetActive(false);
    text->ClearAssetGo();
    EXPECT_EQ(countPictures(inner.get()), 1);
    for (int k = 0; k < richObject->transform()->childCount(); ++k) {
        GameObject* c = richObject->transform()->GetChild(k)->gameObject();
        if (c->GetComponent<hall::RichTextAssetIdentify>()) {
            EXPECT_TRUE(c->markedForDestroy());
        }
    }
}

TEST_F(RichTextTest, MissingPicturesAreLoggedAndDrawnAsText) {
    text->set_text("<res=pics:nothing.png><res=nocolon>");
    EXPECT_TRUE(Logged("===============RichText.LoadAsset asset not exit!!! 资源不存在！！！：nothing.png"));
    EXPECT_TRUE(text->assetDataDict().empty());
    std::size_t quads = 0;
    for (const auto& line : text->lines()) quads += line.charDatas.size();
    EXPECT_EQ(quads, std::string("<res=pics:nothing.png><res=nocolon>").size());
}

TEST_F(RichTextTest, AutomaticSizeFollowsTheOverflowModes) {
    text->set_horizontalOverflow(1);
    text->set_verticalOverflow(1);
    text->set_isAutoAdaptiveWidthHeight(true);
    text->set_text("abc\nd");
    Frame();
    Frame();
    EXPECT_EQ(rt->sizeDelta(), Vector2(text->preferredWidth(), text->preferredHeight()));
    EXPECT_EQ(rt->sizeDelta(), Vector2(46, 80));
}

TEST_F(RichTextTest, BadInputGivesASensibleLayout) {
    std::string big(1 << 20, 'a');
    text->set_maxChars(1 << 21);
    text->set_verticalOverflow(1);
    text->set_text(big);
    EXPECT_FALSE(text->lines().empty());
    text->set_text("a\xFF\xFE<color=zz>\xED\xA0\x80</b></u>");
    EXPECT_EQ(text->parsedText().substr(0, 2), u"a\uFFFD");
    EXPECT_TRUE(Logged("RichText: the text is not valid UTF-8"));
    text->set_font(nullptr);
    text->SetGlyphSourceForTests(nullptr);
    text->set_text("no font");
    EXPECT_TRUE(text->lines().empty());
    EXPECT_TRUE(Logged("RichText: no font; the text is not drawn"));
}

TEST_F(RichTextTest, LinkClickThroughTheEventSystemReachesTheScript) {
    auto esObject = GameObject::Create("EventSystem");
    esObject->AddComponent<eui::EventSystem>();
    esObject->AddComponent<eui::StandaloneInputModule>();
    engine::Input::InjectMousePosition(Vector3(-100, -100, 0));

    hall::LuaBinder::ResetForTests();
    hall::RegisterHallUiBindings();
    auto state = std::make_unique<lua::State>();
    hall::LuaBinder::Bind(*state);
    state->Start();
    text->set_text("ab<url=first>cd</url><url=second>ef</url>");
    Frame();
    state->DoString(R"(
        clicked = {}
        local rich = Engine.GameObject.Find("Rich"):GetComponent("RichText")
        rich.onLinkClick = RichTextDelegateUtil.StringDelegate(function(arg) clicked[#clicked + 1] = arg end)
    )",
                    "=test");
    auto clicks = [&] {
        state->DoString("__n = table.concat(clicked, ',')", "=n");
        lua_getglobal(state->L(), "__n");
        std::string out = lua_tostring(state->L(), -1);
        lua_pop(state->L(), 1);
        return out;
    };
    auto click = [&](Vector2 at) {
        engine::Input::InjectMousePosition(Vector3(at.x, at.y, 0));
        engine::Input::InjectMouseButton(0, true);
        Frame();
        engine::Input::InjectMouseButton(0, false);
        Frame();
    };
    ASSERT_EQ(text->lines().size(), 1u);
    ASSERT_EQ(text->lines()[0].linkDatas.size(), 2u);
    click(Screen(text->lines()[0].linkDatas[1].rect().center()));
    click(Screen(text->lines()[0].linkDatas[0].rect().center()));
    EXPECT_EQ(clicks(), "second,first");
    // Outside every link, and while a drag is going on, nothing is called.
    click(Screen({text->lines()[0].x + 1, text->lines()[0].y - 1}));
    eui::PointerEventData drag(eui::EventSystem::current());
    text->OnBeginDrag(drag);
    drag.position = Screen(text->lines()[0].linkDatas[0].rect().center());
    text->OnPointerClick(drag);
    text->OnEndDrag(drag);
    EXPECT_EQ(clicks(), "second,first");
    // Without a camera tagged "UICamera" clicks are ignored.
    camObject->set_tag("Untagged");
    text->OnPointerClick(drag);
    EXPECT_EQ(clicks(), "second,first");
    state.reset();
    hall::LuaBinder::ResetForTests();
}

}  // namespace
