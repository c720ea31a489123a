#include "scripting/manual_wrap.h"

#include <stdexcept>

#include "binding/class_builder.h"
#include "binding/lua.h"
#include "engine/assets/asset_types.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/resource_manager.h"
#include "scripting/lua_manager.h"
#include "scripting/pointer_listeners.h"
#include "scripting/script_components.h"

namespace hall {

namespace {

std::vector<std::unique_ptr<TryCatch>>& Registered() {
    static std::vector<std::unique_ptr<TryCatch>> list;
    return list;
}

lua_State* CallState() {
    if (!TryCatch::L) throw std::logic_error("no member call is in progress");
    return TryCatch::L;
}

int Abs(int pos) { return pos < 0 ? lua_gettop(CallState()) + pos + 1 : pos; }

[[noreturn]] void BadArgument(int pos, const char* expected) {
    throw std::invalid_argument("bad argument #" + std::to_string(Abs(pos)) + " (" + expected + " expected)");
}

template <class T>
std::shared_ptr<T> Shared(T* p) {
    return std::static_pointer_cast<T>(p->shared_from_this());
}

engine::GameObject* ObjectOf(engine::Object* o) {
    if (auto* c = dynamic_cast<engine::Component*>(o)) return c->gameObject();
    return dynamic_cast<engine::GameObject*>(o);
}

template <class T>
T& Required(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("no ") + what + " on the object");
    return *p;
}

lua::Function FunctionArg(int pos) { return lua::Stack<lua::Function>::check(CallState(), Abs(pos)); }

template <class V>
void OutValue(const V& v) {
    lua::Stack<V>::push(CallState(), v);
    TryCatch::ret = 1;
}

void OutText(const std::string& s) {
    lua_pushlstring(CallState(), s.data(), s.size());
    TryCatch::ret = 1;
}

// The whole texture as the target's image: from a texture object or a name in the "image" archive.
void SetImage() {
    engine::Texture2D* texture = nullptr;
    std::shared_ptr<engine::Texture2D> loaded;
    if (engine::Object* o = TALMOREX_ManualWrap::Vobject(-1)) {
        texture = dynamic_cast<engine::Texture2D*>(o);
        if (!texture) throw std::invalid_argument("SetImage takes a 2D texture or a texture name");
    } else if (lua_type(CallState(), -1) == LUA_TSTRING) {
        const std::string name = lua_tostring(CallState(), -1);
        if (!name.empty()) {
            loaded = std::dynamic_pointer_cast<engine::Texture2D>(
                HallFramework::TALMOREX_ResourceManager::LoadAsset("image", name));
            texture = loaded.get();
        }
    }
    if (!texture) throw std::runtime_error("SetImage: no texture");
    engine::Transform* target = TALMOREX_ManualWrap::Transform_Child();
    auto* image = target ? target->GetComponent<engine::ui::Image>() : nullptr;
    if (!image) throw std::runtime_error("SetImage: no image component");
    image->set_sprite(engine::Sprite::Create(
        Shared(texture), {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f}));
}

template <class C>
struct Members {
    lua::ClassBuilder<C>& b;
    void Function(const std::string& name, std::function<void()> body) {
        TryCatch& t = TryCatch::Create(
            name, [body](TryCatchInfo&) { body(); }, false);
        b.raw(name, [&t](lua_State* L) { return t.Call(L); });
    }
    void Property(const std::string& name, std::function<void()> get, std::function<void()> set) {
        TryCatch* g = get ? &TryCatch::Create(
                                name, [get](TryCatchInfo&) { get(); }, false)
                          : nullptr;
        TryCatch* s = set ? &TryCatch::Create(
                                name, [set](TryCatchInfo&) { set(); }, false)
                          : nullptr;
        b.rawProp(name, g ? std::function<int(lua_State*)>([g](lua_State* L) { return g->Call(L); }) : nullptr,
                  s ? std::function<void(lua_State*)>([s](lua_State* L) { s->Call(L); }) : nullptr);
    }
};

engine::Transform& Target(int paramCount) {
    return Required(TALMOREX_ManualWrap::Transform_Child_Param(paramCount), "target transform");
}

template <class V>
auto& Axis(V& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

engine::Vector3 LastThree() {
    using W = TALMOREX_ManualWrap;
    return {W::Vfloat(-3), W::Vfloat(-2), W::Vfloat(-1)};
}

void TransformMembers(lua::State& s) {
    using W = TALMOREX_ManualWrap;
    using engine::Transform;
    lua::ClassBuilder<Transform> builder(s, "Engine.Transform");
    builder.base<engine::Component>();
    TryCatch::classType = typeid(Transform);
    Members<Transform> m{builder};
    auto self = [] { return &Required(W::Self<Transform>(), "transform"); };
    m.Function("SetLocalEulerAngles", [self] { self()->set_localEulerAngles(LastThree()); });
    m.Function("SetEulerAngles", [self] { self()->set_eulerAngles(LastThree()); });
    m.Function("SetLocalPosition", [self] { self()->set_localPosition(LastThree()); });
    m.Function("SetPosition", [self] { self()->set_position(LastThree()); });
    m.Function("SetLocalScale", [self] { self()->set_localScale(LastThree()); });
    m.Function("SetActive", [] { Target(1).gameObject()->SetActive(W::Vbool(-1)); });
    m.Function("AddComponent", [] {
        engine::GameObject* go = Target(1).gameObject();
        const auto typeName = W::Vstring(-1);
        if (!typeName) BadArgument(-1, "component type name");
        const std::string& type = *typeName;
        engine::Component* c = go->GetComponent(type);
        if (!c) c = go->AddComponent(type);
        W::Out(c);
    });
    m.Function("FindChild", [] {
        const auto name = W::Vstring(-1);
        W::Out(name ? Target(1).Find(*name) : nullptr);
    });
    m.Function("SubGet", [] {
        const auto name = W::Vstring(-1);
        W::Out(name ? Target(1).gameObject()->GetComponent(*name) : nullptr);
    });
    m.Function("Hide", [] { Target(0).gameObject()->SetActive(false); });
    m.Function("Show", [] { Target(0).gameObject()->SetActive(true); });
    m.Function("SetText", [] {
        if (const auto text = W::Vstring(-1)) W::Transform_Text(text);
    });
    m.Function("SetImage", [] { SetImage(); });
    m.Property(
        "text", [] { OutText(W::Transform_Text(std::nullopt)); }, [] { W::Transform_Text(W::Vstring(-1)); });
    auto selectable = [] { return &Required(W::Self<engine::ui::Selectable>(), "selectable widget"); };
    m.Property(
        "interactable", [selectable] { OutValue(selectable()->interactable()); },
        [selectable] { selectable()->set_interactable(W::Vbool(-1)); });
    auto behaviour = [self]() -> engine::Behaviour& {
        for (const auto& c : self()->gameObject()->components())
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) return *b;
        throw std::runtime_error("no behaviour on the object");
    };
    m.Property(
        "enabled", [behaviour] { OutValue(behaviour().enabled()); },
        [behaviour] { behaviour().set_enabled(W::Vbool(-1)); });
    for (int axis = 0; axis < 3; ++axis) {
        const std::string name(1, static_cast<char>('x' + axis));
        m.Property(
            name, [self, axis] { OutValue(static_cast<double>(Axis(self()->localPosition(), axis))); },
            [self, axis] {
                engine::Vector3 p = self()->localPosition();
                Axis(p, axis) = W::Vfloat(-1);
                self()->set_localPosition(p);
            });
    }
    auto rect = [] { return &Required(W::Self<engine::ui::RectTransform>(), "rect transform"); };
    for (int axis = 0; axis < 2; ++axis) {
        m.Property(
            axis == 0 ? "width" : "height",
            [rect, axis] { OutValue(static_cast<double>(axis == 0 ? rect()->sizeDelta().x : rect()->sizeDelta().y)); },
            [rect, axis] {
                engine::Vector2 size = rect()->sizeDelta();
                (axis == 0 ? size.x : size.y) = W::Vfloat(-1);
                rect()->set_sizeDelta(size);
            });
    }
    m.Property(
        "size", [rect] { OutValue(rect()->sizeDelta()); },
        [rect] { rect()->set_sizeDelta(lua::Stack<engine::Vector2>::check(CallState(), Abs(-1))); });
    m.Property(
        "rect", [rect] { OutValue(rect()->rect()); }, nullptr);
}

void ButtonMembers(lua::State& s) {
    using W = TALMOREX_ManualWrap;
    lua::ClassBuilder<engine::ui::Button> builder(s, "Engine.UI.Button");
    TryCatch::classType = typeid(engine::ui::Button);
    Members<engine::ui::Button> m{builder};
    m.Function("SetBtnEnable",
               [] { Required(W::Self<engine::ui::Button>(), "button").set_interactable(W::Vbool(-1)); });
}

void ComponentMembers(lua::State& s) {
    using W = TALMOREX_ManualWrap;
    using engine::Component;
    lua::ClassBuilder<Component> builder(s, "Engine.Component");
    TryCatch::classType = typeid(Component);
    Members<Component> m{builder};
    auto object = [] { return Required(W::Self<Component>(), "component").gameObject(); };
    m.Function("SetActive", [object] { object()->SetActive(W::Vbool(-1)); });
    m.Function("Hide", [object] { object()->SetActive(false); });
    m.Function("Show", [object] { object()->SetActive(true); });
    m.Property(
        "activeSelf", [object] { OutValue(object()->activeSelf()); }, nullptr);
    auto listener = [object] {
        engine::GameObject* go = object();
        auto* l = go->GetComponent<PointerEventListener>();
        return l ? l : go->AddComponent<PointerEventListener>();
    };
    using Setter = void (PointerEventListener::*)(lua::Function);
    for (const auto& [name, setter] :
         std::initializer_list<std::pair<const char*, Setter>>{{"onClick", &PointerEventListener::set_onClick},
                                                               {"onDown", &PointerEventListener::set_onDown},
                                                               {"onUp", &PointerEventListener::set_onUp},
                                                               {"onExit", &PointerEventListener::set_onExit},
                                                               {"onBeginDrag", &PointerEventListener::set_onBeginDrag},
                                                               {"onDrag", &PointerEventListener::set_onDrag},
                                                               {"onEndDrag", &PointerEventListener::set_onEndDrag}}) {
        m.Property(name, nullptr, [listener, setter = setter] { (listener()->*setter)(FunctionArg(-1)); });
    }
    m.Property("onMove", nullptr, [listener, object] {
        lua_State* L = CallState();
        if (lua_type(L, -1) != LUA_TBOOLEAN) return listener()->set_onMove(FunctionArg(-1));
        if (lua_toboolean(L, -1)) return listener()->set_onMove(lua::Function());  // stays, silent
        if (auto* move = object()->GetComponent<OnMoveFunc>()) engine::Object::Destroy(move);
    });
    m.Property("callback", nullptr,
               [object] { Required(object()->GetComponent<LuaCallback>(), "LuaCallback").func = FunctionArg(-1); });
    auto graphic = [] { return &Required(W::Self<engine::ui::Graphic>(), "UI graphic"); };
    m.Property(
        "material", [graphic] { W::Out(graphic()->material()); },
        [graphic] {
            engine::Object* o = W::Vobject(-1);
            auto* material = dynamic_cast<engine::Material*>(o);
            if (o && !material) BadArgument(-1, "material");
            graphic()->set_material(material ? Shared(material) : nullptr);
        });
    m.Property(
        "color", [graphic] { OutValue(graphic()->color()); },
        [graphic] { graphic()->set_color(lua::Stack<engine::Color>::check(CallState(), Abs(-1))); });
}

}  // namespace

engine::Object* TryCatchInfo::Self() const { return isStatic ? nullptr : TALMOREX_ManualWrap::Vobject(1); }

TryCatch& TryCatch::Create(std::string name, ManualFunction func, bool isStatic) {
    auto& list = Registered();
    if (list.size() >= kEntryPoints) {
        engine::Debug::LogError(kExhausted);
        throw std::runtime_error(kExhausted);
    }
    auto t = std::make_unique<TryCatch>();
    t->type = classType;
    t->name = std::move(name);
    t->isStatic = isStatic;
    t->manualFunc = std::move(func);
    t->entry = list.size();
    list.push_back(std::move(t));
    return *list.back();
}

std::size_t TryCatch::registered() { return Registered().size(); }

int TryCatch::Call(lua_State* state) {
    // Saved and put back: a member's engine call may run a script that calls another member.
    lua_State* const outerL = L;
    const int outerRet = ret;
    L = state;
    ret = 0;
    struct Restore {
        lua_State* l;
        int r;
        ~Restore() {
            TryCatch::L = l;
            TryCatch::ret = r;
        }
    } restore{outerL, outerRet};
    manualFunc(*this);
    return ret;
}

void TryCatch::ResetForTests() {
    Registered().clear();
    L = nullptr;
    ret = 0;
}

int TALMOREX_ManualWrap::ArgsCount() { return lua_gettop(CallState()); }

engine::Object* TALMOREX_ManualWrap::Vobject(int pos) {
    lua::Box* b = lua::ToBox(CallState(), Abs(pos));
    if (!b || !b->engineObject || !b->IsAlive()) return nullptr;
    return const_cast<engine::Object*>(b->engineObject);
}

std::optional<std::string> TALMOREX_ManualWrap::Vstring(int pos) {
    lua_State* L = CallState();
    const int i = Abs(pos);
    if (lua_isnoneornil(L, i)) return std::nullopt;
    if (lua_type(L, i) != LUA_TSTRING) BadArgument(pos, "string");
    std::size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
}

bool TALMOREX_ManualWrap::Vbool(int pos) {
    lua_State* L = CallState();
    if (lua_type(L, Abs(pos)) != LUA_TBOOLEAN) BadArgument(pos, "boolean");
    return lua_toboolean(L, Abs(pos)) != 0;
}

int TALMOREX_ManualWrap::Vint(int pos) {
    lua_State* L = CallState();
    if (lua_type(L, Abs(pos)) != LUA_TNUMBER) BadArgument(pos, "number");
    return static_cast<int>(lua_tointeger(L, Abs(pos)));
}

float TALMOREX_ManualWrap::Vfloat(int pos) {
    lua_State* L = CallState();
    if (lua_type(L, Abs(pos)) != LUA_TNUMBER) BadArgument(pos, "number");
    return static_cast<float>(lua_tonumber(L, Abs(pos)));
}

void TALMOREX_ManualWrap::Out(engine::Object* obj) {
    lua::PushObjectPtr<engine::Object>(CallState(), obj, nullptr);
    TryCatch::ret = 1;
}

template <class T>
T* TALMOREX_ManualWrap::Self() {
    engine::Object* o = Vobject(1);
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        if (engine::GameObject* go = ObjectOf(o)) return go->GetComponent<T>();
    }
    return nullptr;
}

engine::Transform* TALMOREX_ManualWrap::Transform_Child_Param(int paramCount) {
    engine::Transform* self = Self<engine::Transform>();
    if (!self) return nullptr;
    lua_State* L = CallState();
    if (ArgsCount() > paramCount + 1 && lua_type(L, 2) == LUA_TSTRING && lua_objlen(L, 2) > 0)
        return self->Find(lua_tostring(L, 2));
    return self;
}

std::string TALMOREX_ManualWrap::Transform_Text(const std::optional<std::string>& text) {
    engine::Transform* target = Transform_Child();
    if (!target) return "";
    if (auto* t = target->GetComponent<engine::ui::Text>()) {
        if (!text) return t->text();
        t->set_text(*text);
        return "";
    }
    if (auto* field = target->GetComponent<engine::ui::InputField>()) {
        if (!text) return field->text();
        field->set_text(*text);
        return "";
    }
    return "";
}

void TALMOREX_ManualWrap::Register(lua::State& state) {
    lua = &state;
    TransformMembers(state);
    ButtonMembers(state);
    ComponentMembers(state);
}

void InstallManualWrap() { HallFramework::LuaManager::extensionBinder = &TALMOREX_ManualWrap::Register; }

}  // namespace hall
