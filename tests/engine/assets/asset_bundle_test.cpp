/*
 * Tests loading assets from zip archives and from a resource folder. The fixture builds a small
 * archive in memory, with a template, an image, a sound, a text and one broken image, and also
 * writes it to a temporary folder. The tests then load it from disk or memory, at once or
 * asynchronously, and follow the objects through unloading. Error messages are collected in one
 * string, which shows whether a null result was reported or silent. Asynchronous operations finish
 * only while the player is stepped.
 */
#include "engine/assets/asset_bundle.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "zip_fixture.h"

using namespace engine;

namespace {

std::string Png(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 200);
    std::string out;
    // The writer may deliver the image in several pieces, so the callback appends instead of
    // assigning.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::string Wav() {
    std::string b = "RIFF";
    // Copies the bytes in the machine's own order, which matches the little-endian WAV format on
    // little-endian machines.
    auto u32 = [&](std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 8 bytes of sound.
    u32(36 + 8);
    b += "WAVEfmt ";
    u32(16);
    // Uncompressed PCM, then one channel. At 8000 Hz with 2 bytes a sample this gives the 16000
    // bytes a second below.
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    b += "data";
    u32(8);
    b.append(8, '\0');
    return b;
}

class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
        Resources::ResetForTests();
        // Has to come before the handler is added, so that the reset does not affect it.
        Debug::ResetForTests();
        Debug::AddThreadedHandler([this](const std::string& m, const std::string&, LogType t) {
            if (t != LogType::Error) return;
            // Threaded handlers can be called from loading threads, so appending needs the lock.
            std::lock_guard lock(mutex);
            errors += m + "\n";
        });
        bytes = testzip::Make({{"Templates/Panel.prefab.json", "{\"name\":\"Panel\"}"},
                               {"Icons/Coin.png", Png(4, 2)},
                               {"Sounds/Click.wav", Wav()},
                               {"notes.txt", "hello"},
                               {"Icons/Broken.png", "not a png"}});
        testzip::Write(dir / "hall_ui.u3d", bytes);
    }
    void TearDown() override {
        Resources::ResetForTests();
        // The handler from SetUp holds a pointer to this fixture, so Debug is reset before the
        // fixture goes away.
        Debug::ResetForTests();
    }
    // Steps up to 500 frames, since completion is delivered on the main thread, and sleeps briefly
    // in between to give the loading threads time. A failed ASSERT leaves only this helper; the
    // calling test carries on.
    template <class Op>
    void StepUntilDone(const std::shared_ptr<Op>& op) {
        for (int i = 0; i < 500 && !op->isDone(); ++i) {
            Player::Current().Step(0.016f);
            if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(op->isDone());
    }
    testzip::TempDir dir;
    std::vector<std::uint8_t> bytes;
    std::mutex mutex;
    std::string errors;
};

}  // namespace

TEST_F(AssetBundleTest, TypedLoadsByReducedNameGiveTheSameObjectEveryTime) {
    auto bundle = AssetBundle::LoadFromFile(dir / "hall_ui.u3d");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "hall_ui.u3d");
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 5u);

    // The reduced name drops the folder and the extensions and ignores case, so this finds
    // Templates/Panel.prefab.json. The full path further down must return the very same object.
    auto tmpl = bundle->LoadAsset<ObjectTemplate>("panel");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->name(), "Panel");
    EXPECT_EQ(tmpl->json(), "{\"name\":\"Panel\"}");
    EXPECT_EQ(bundle->LoadAsset<ObjectTemplate>("Templates/Panel.prefab.json"), tmpl);

    auto texture = bundle->LoadAsset<Texture2D>("COIN");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    // The image answers to two types under one name: the requested type decides between the
    // texture and a sprite covering its full 4 by 2 pixels.
    auto sprite = bundle->LoadAsset<Sprite>("coin");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), texture.get()) << "the sprite is cut from the archive's texture";
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 4, 2));

    auto clip = bundle->LoadAsset<AudioClip>("click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 8000);
    // 8 bytes of data at 2 bytes a sample.
    EXPECT_EQ(clip->samples(), 4);

    EXPECT_EQ(bundle->LoadAsset<TextAsset>("notes")->text(), "hello");
    EXPECT_EQ(std::dynamic_pointer_cast<Texture2D>(bundle->LoadAsset("coin")), texture) << "any type: its own";
    EXPECT_FALSE(bundle->LoadAsset<AudioClip>("panel")) << "another type";
    EXPECT_FALSE(bundle->LoadAsset("missing"));
    // A wrong type or a missing name gives null without an error. This check must come before the
    // broken image, which does log one.
    EXPECT_TRUE(errors.empty()) << errors;

    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("broken"));
    EXPECT_NE(errors.find("asset Icons/Broken.png failed to load: image:"), std::string::npos) << errors;
}

TEST_F(AssetBundleTest, BadArchivesAnswerNullWithAnErrorLine) {
    // A zip keeps its directory at the end, so the first half alone has lost it.
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    testzip::Write(dir / "cut.u3d", truncated);
    testzip::Write(dir / "text.u3d", {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing.u3d"));
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "cut.u3d"));
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "text.u3d"));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(truncated, "cut-in-memory.u3d"));
    for (const char* expected :
         {"missing.u3d: no such file", "cut.u3d: ", "text.u3d: not a zip archive", "cut-in-memory.u3d: "}) {
        EXPECT_NE(errors.find(std::string("AssetBundle load failed: archive ")), std::string::npos);
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
    }
}

// Covers two successful loads and a failing one. The failing operation must complete as well, with
// a null archive, or code waiting for it would wait for ever.
TEST_F(AssetBundleTest, AsynchronousLoadsCompleteOnTheMainThread) {
    auto fromFile = AssetBundle::LoadFromFileAsync(dir / "hall_ui.u3d");
    auto fromMemory = AssetBundle::LoadFromMemoryAsync(bytes, "hall_ui.u3d");
    auto failing = AssetBundle::LoadFromFileAsync(dir / "missing.u3d");
    EXPECT_FALSE(fromFile->isDone()) << "never completes inside the call";
    StepUntilDone(fromFile);
    StepUntilDone(fromMemory);
    StepUntilDone(failing);
    ASSERT_TRUE(fromFile->assetBundle);
    ASSERT_TRUE(fromMemory->assetBundle);
    EXPECT_FALSE(failing->assetBundle);
    EXPECT_NE(errors.find("missing.u3d: no such file"), std::string::npos) << errors;

    auto request = fromFile->assetBundle->LoadAssetAsync<ObjectTemplate>("panel");
    EXPECT_FALSE(request->isDone());
    StepUntilDone(request);
    EXPECT_EQ(request->asset, fromFile->assetBundle->LoadAsset<ObjectTemplate>("panel"));
}

TEST_F(AssetBundleTest, UnloadWithOrWithoutItsObjects) {
    auto withObjects = AssetBundle::LoadFromFile(dir / "hall_ui.u3d");
    Ref<ObjectTemplate> tmpl = withObjects->LoadAsset<ObjectTemplate>("panel");
    Ref<Sprite> sprite = withObjects->LoadAsset<Sprite>("coin");
    Ref<AssetBundle> bundleRef = withObjects;
    // Destroys the loaded objects even though shared pointers to them still exist here, so each
    // Ref reads as empty afterwards.
    withObjects->Unload(true);
    EXPECT_FALSE(tmpl);
    EXPECT_FALSE(sprite);
    EXPECT_FALSE(bundleRef) << "an unloaded archive reads as destroyed";
    EXPECT_FALSE(withObjects->LoadAsset("panel"));

    auto keepObjects = AssetBundle::LoadFromFile(dir / "hall_ui.u3d");
    auto text = keepObjects->LoadAsset<TextAsset>("notes");
    Ref<TextAsset> textRef = text;
    // Only a Ref is kept, which does not count as use. The text above is also held by a shared
    // pointer, and that difference decides which one survives the cleanup below.
    Ref<Texture2D> textureRef = keepObjects->LoadAsset<Texture2D>("coin");
    keepObjects->Unload(false);
    EXPECT_TRUE(textRef);
    EXPECT_EQ(text->text(), "hello");
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(textRef) << "still in use";
    EXPECT_FALSE(textureRef) << "nothing used the texture any more";
    text.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(textRef);
    // Once the last owner is gone, nothing may stay behind in the list of kept assets.
    EXPECT_EQ(Resources::KeptCount(), 0u);
}

TEST_F(AssetBundleTest, ResourceFolderLoadsByPathWithoutExtension) {
    testzip::Write(dir / "res/UI/Panel.prefab.json", {'{', '}'});
    // Same path as the template apart from the extension, so the requested type has to choose
    // between the two files.
    testzip::Write(dir / "res/UI/Panel.txt", {'t'});
    // This file really exists, so the null at the end comes from the path leaving the folder and
    // not from a missing file.
    testzip::Write(dir / "outside.txt", {'x'});
    Resources::SetFolder(dir / "res");
    auto tmpl = Resources::Load<ObjectTemplate>("UI/Panel");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(Resources::Load<ObjectTemplate>("UI/Panel"), tmpl);
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Panel")->text(), "t");
    EXPECT_FALSE(Resources::Load("UI/Missing"));
    EXPECT_FALSE(Resources::Load("../outside")) << "the folder is the whole reach";
}
