/*
 * Tests reflection over two small component types, one derived from the other. RegisterTypes
 * describes them to the process-wide TypeRegistry; the tests then reach fields, message handlers
 * and construction by name or type id and compare the outcome with the C++ members. Variant
 * carries the values in and out, so its conversion rules and object references are tested along
 * the way. Tests that look these types up must register them first.
 */
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include "engine/core/async_operation.h"
#include "test_support.h"

using namespace engine;
using namespace enginetest;

namespace {

// hits and lastArg are left out of the registered fields; they record which handlers ran. scale_
// is private, so it is registered as a property through its accessors.
class Target : public Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    std::string label;
    Vector3 offset;
    Ref<GameObject> other;
    std::vector<int> list;
    int hits = 0;
    std::string lastArg;
    void Hit() { ++hits; }
    void Say(std::string s) { lastArg = std::move(s); }
    float scale() const { return scale_; }
    void set_scale(float s) { scale_ = s; }

private:
    float scale_ = 1;
};

class SubTarget : public Target {
public:
    void Hit2() { hits += 10; }
};

// Several tests call this in one process, so registering the same names again has to work.
void RegisterTypes() {
    TypeRegistry::Instance()
        .Register<Target>("Test.Target")
        .base<Behaviour>()
        .field("count", &Target::count)
        .field("speed", &Target::speed)
        .field("label", &Target::label)
        .field("offset", &Target::offset)
        .field("other", &Target::other)
        .field("list", &Target::list)
        .property("scale", &Target::scale, &Target::set_scale)
        .message("Hit", &Target::Hit)
        .message("Say", &Target::Say);
    // Hit and Hit2 are unrelated non-virtual methods in C++. The override exists only because both
    // are registered under the message name Hit.
    TypeRegistry::Instance().Register<SubTarget>("Test.SubTarget").base<Target>().message("Hit", &SubTarget::Hit2);
}

}  // namespace

TEST(TypeRegistry, FieldsReadAndWriteThroughVariantIncludingInheritedOnes) {
    RegisterTypes();
    auto go = GameObject::Create("a");
    auto* t = go->AddComponent<SubTarget>();
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*t);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Test.SubTarget");
    EXPECT_TRUE(info->IsSubclassOf("Behaviour"));
    // Component is not named in RegisterTypes; it is reached by walking up from Behaviour.
    EXPECT_TRUE(info->IsSubclassOf("Component"));
    std::vector<std::string> names;
    for (const auto* f : info->AllFields()) names.push_back(f->name);
    EXPECT_EQ(names.front(), "enabled");  // from Behaviour
    // A property is listed beside the plain fields, here inherited from Target.
    EXPECT_NE(std::find(names.begin(), names.end(), "scale"), names.end());

    info->FindField("count")->set(*t, Variant(7));
    info->FindField("speed")->set(*t, Variant(3));  // integers convert to float fields
    info->FindField("label")->set(*t, Variant("hi"));
    info->FindField("offset")->set(*t, Variant(Vector3{1, 2, 3}));
    info->FindField("other")->set(*t, Variant(Ref<Object>(go.get())));
    info->FindField("list")->set(*t, Variant(Variant::Array{Variant(1), Variant(2)}));
    info->FindField("scale")->set(*t, Variant(0.5));
    info->FindField("enabled")->set(*t, Variant(false));
    EXPECT_EQ(t->count, 7);
    EXPECT_FLOAT_EQ(t->speed, 3.0f);
    EXPECT_EQ(t->label, "hi");
    EXPECT_EQ(t->offset, (Vector3{1, 2, 3}));
    EXPECT_EQ(t->other.get(), go.get());
    EXPECT_EQ(t->list, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(t->scale(), 0.5f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(info->FindField("count")->get(*t), Variant(7));
    EXPECT_EQ(info->FindField("other")->get(*t).AsObject(), go.get());

    // Conversion to an integer field is strict: text is refused, and so is 1.5, which would lose
    // its fraction.
    EXPECT_THROW(info->FindField("count")->set(*t, Variant("seven")), VariantTypeError);
    EXPECT_THROW(info->FindField("count")->set(*t, Variant(1.5)), VariantTypeError);
    // A component stands for its object; an unrelated object is refused.
    auto go2 = GameObject::Create("b");
    info->FindField("other")->set(*t, Variant(Ref<Object>(go2->transform())));
    EXPECT_EQ(t->other.get(), go2.get());
    auto op = std::make_shared<AsyncOperation>();
    EXPECT_THROW(info->FindField("other")->set(*t, Variant(Ref<Object>(op))), VariantTypeError);
}

TEST(TypeRegistry, ObjectReferenceInVariantReadsNullAfterDestroy) {
    auto go = GameObject::Create("a");
    Variant v(Ref<Object>(go.get()));
    EXPECT_EQ(v.AsObject(), go.get());
    // go still owns the memory, so the null below comes from the destroyed state and not from a
    // freed pointer.
    Object::DestroyImmediate(go.get());
    EXPECT_EQ(v.AsObject(), nullptr);
    Variant asset(AssetRef{"hall", "ui/logo.png"});
    EXPECT_EQ(asset.type(), Variant::Type::Asset);
    EXPECT_EQ(asset.get_if<AssetRef>()->asset, "ui/logo.png");
}

TEST(TypeRegistry, SendMessageUsesTheMostDerivedHandlerAndBroadcastGoesDown) {
    RegisterTypes();
    auto root = GameObject::Create("root");
    auto kid = GameObject::Create("kid");
    kid->transform()->SetParent(root->transform());
    auto* base = root->AddComponent<Target>();
    auto* sub = root->AddComponent<SubTarget>();
    auto* deep = kid->AddComponent<Target>();
    // Both components on root get the message: base goes to 1 and sub to 10, not 11, because the
    // derived handler replaces the inherited one. SendMessage does not reach the child.
    EXPECT_TRUE(root->SendMessage("Hit"));
    EXPECT_EQ(base->hits, 1);
    EXPECT_EQ(sub->hits, 10);
    EXPECT_EQ(deep->hits, 0);
    root->SendMessage("Say", Variant("x"));
    EXPECT_EQ(sub->lastArg, "x");
    root->BroadcastMessage("Hit", Variant{});
    EXPECT_EQ(deep->hits, 1);
    kid->SetActive(false);
    root->BroadcastMessage("Hit", Variant{});
    EXPECT_EQ(deep->hits, 1);  // inactive objects get no messages
    LogCapture log;
    // The third argument turns a missing receiver into one logged error. The second call leaves it
    // out, so it returns false and the count stays at 1.
    EXPECT_FALSE(root->SendMessage("Nothing", Variant{}, true));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(root->SendMessage("Nothing"));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(TypeRegistry, CreateByNameAndLookupByType) {
    RegisterTypes();
    auto obj = TypeRegistry::Instance().Create("Test.Target");
    EXPECT_NE(dynamic_cast<Target*>(obj.get()), nullptr);
    EXPECT_EQ(TypeRegistry::Instance().Create("Component"), nullptr);  // abstract
    EXPECT_EQ(TypeRegistry::Instance().Find(typeid(Target))->name, "Test.Target");
    EXPECT_EQ(TypeRegistry::Instance().Find("Test.SubTarget")->base()->name, "Test.Target");
}
