/*
 * Tests calling Java objects and classes from C++ through typed wrappers, with fakes written in
 * C++ instead of a JVM. A call builds a signature from its C++ argument and result types, and the
 * fake answers by method name and signature. The tests cover matching, recorded calls, thrown Java
 * exceptions, wrong result kinds, static members and the release of handles.
 */
#include "engine/device/java_interop.h"

#include <gtest/gtest.h>

#include "engine/device/activity.h"
#include "engine/device/clipboard.h"
#include "engine/device/fake_activity.h"

using namespace engine;

namespace {

// The first template argument is the result and goes last in the text; the rest are the
// parameters. A void result with a 64-bit and a 32-bit integer gives (JI)V. const char* and
// std::string both become java.lang.String.
TEST(JavaSignature, DerivedFromTheCppTypes) {
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {java_detail::Signature<void>(), "()V"},
        {java_detail::Signature<std::string>(), "()Ljava/lang/String;"},
        {java_detail::Signature<std::int32_t, const char*, std::string>(), "(Ljava/lang/String;Ljava/lang/String;)I"},
        {java_detail::Signature<void, std::int64_t, std::int32_t>(), "(JI)V"},
        {java_detail::Signature<void, JavaLongs, std::int32_t>(), "([JI)V"},
        {java_detail::Signature<bool, JavaBytes>(), "([B)Z"},
        {java_detail::Signature<JavaObject>(), "()Ljava/lang/Object;"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

class JavaInteropTest : public ::testing::Test {
protected:
    // Undoes the classes a test defined and the activity it replaced; both live in process-wide
    // state.
    void TearDown() override { JavaRuntime::ResetForTests(); }
};

TEST_F(JavaInteropTest, FakeActivityAnswersRecordsAndRejectsWrongSignatures) {
    auto fake = std::make_shared<FakeActivity>();
    fake->Answer("genRoyalID", "()Ljava/lang/String;", JavaValue(std::string("dev-1")));
    // The answer is the length of the second argument, so sku12 gives 5 and shows that the
    // arguments arrive in order.
    fake->Answer("requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I",
                 [](const JavaArgs& a) { return JavaValue(std::int32_t(std::get<std::string>(a[1]).size())); });
    JavaObject obj{JavaPeerPtr(fake)};

    EXPECT_EQ(obj.Call<std::string>("genRoyalID"), "dev-1");
    EXPECT_EQ(obj.Call<std::int32_t>("requestGooglePlayPay", "order", "sku12"), 5);
    // int where long is expected: the signature differs, as it would on a real JVM.
    EXPECT_THROW(obj.Call("vibrate", std::int32_t{5}), JavaException);
    // The rejected vibrate call is recorded too.
    ASSERT_EQ(fake->calls().size(), 3u);
    EXPECT_EQ(fake->calls()[1].signature, "(Ljava/lang/String;Ljava/lang/String;)I");
    EXPECT_EQ(std::get<std::string>(fake->calls()[1].args[0]), "order");
    EXPECT_EQ(fake->calls()[2].signature, "(I)V");
}

TEST_F(JavaInteropTest, JavaExceptionsAndWrongResultKindsSurface) {
    auto fake = std::make_shared<FakeActivity>();
    fake->Throw("showToast", "(Ljava/lang/String;)V", "java.lang.IllegalStateException", "no window");
    fake->Answer("getAndroidSdkInt", "()I", JavaValue(std::string("33")));
    JavaObject obj{JavaPeerPtr(fake)};
    try {
        obj.Call("showToast", "hi");
        FAIL();
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
        EXPECT_EQ(e.message(), "no window");
    }
    EXPECT_THROW(obj.Call<std::int32_t>("getAndroidSdkInt"), JavaException);
    EXPECT_THROW(JavaObject().Call("anything"), JavaException);
}

TEST_F(JavaInteropTest, StaticFieldsCallsAndHandleRelease) {
    // Other handles may already be live, so the checks compare with this count.
    int before = JavaRuntime::LiveHandles();
    JavaClassDefinition def;
    def.staticFields.emplace_back("level", JavaValue(std::int32_t{3}));
    def.staticMethods = [](const std::string& m, const std::string& sig, const JavaArgs&) -> JavaValue {
        if (m == "twice" && sig == "(I)I") return std::int32_t{8};
        // Raises the JavaException expected for an unknown static method; it does not return, so
        // the lambda needs no value here.
        ThrowNoSuchMethod(m, sig);
    };
    // Defined with slashes and opened with dots: both spellings reach the same class.
    JavaRuntime::DefineClass("com/example/Util", def);
    {
        JavaClass cls("com.example.Util");
        EXPECT_EQ(cls.GetStatic<std::int32_t>("level"), 3);
        EXPECT_EQ(cls.CallStatic<std::int32_t>("twice", std::int32_t{4}), 8);
        EXPECT_THROW(cls.GetStatic<std::int32_t>("nope"), JavaException);
        EXPECT_THROW(cls.CallStatic("nope"), JavaException);
        EXPECT_EQ(JavaRuntime::LiveHandles(), before + 1);
    }
    EXPECT_EQ(JavaRuntime::LiveHandles(), before);
    // A constructor that throws must not leave a handle counted.
    EXPECT_THROW(JavaClass("com.example.Missing"), JavaException);
    EXPECT_EQ(JavaRuntime::LiveHandles(), before);
}

TEST_F(JavaInteropTest, PlayerClassHoldsTheDesktopActivityByDefault) {
    JavaClass player(kPlayerJavaClass);
    JavaObject activity = player.GetStatic<JavaObject>(kCurrentActivityField);
    ASSERT_FALSE(activity.IsNull());
    activity.Call("copy2Clipboard", "copied text");
    EXPECT_EQ(Clipboard::GetText(), "copied text");
    // A signature the activity does not declare is a missing method.
    EXPECT_THROW(activity.Call("copy2Clipboard", std::int32_t{7}), JavaException);

    SetCurrentActivity(nullptr);
    // player was created before the change, so the field is read again here rather than
    // remembered.
    EXPECT_TRUE(player.GetStatic<JavaObject>(kCurrentActivityField).IsNull());
}

}  // namespace
