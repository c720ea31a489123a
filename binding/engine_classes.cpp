/*
 * Publishes the engine's objects, components and static services to scripts under names that begin
 * with Engine. The Register functions chain calls on a builder, pairing a script name with a
 * lambda that captures nothing and forwards to the engine, so the state behind a member stays in
 * the engine. RegisterEngineCore runs them in turn on one State. A name given twice in a chain is
 * a pair of overloads that differ in their number of arguments. A property with a single lambda
 * has a getter and no setter.
 */
#include "binding/engine_classes.h"

#include "binding/lua.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace lua {

namespace {

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Transform;
using engine::Vector3;

// Time, Input and Debug have no instances.
struct TimeLib {};
// The registry finds a class by its C++ type, so a library without instances still needs a struct
// of its own. If two libraries shared one struct, their members would meet in the same ClassInfo.
struct InputLib {};
struct DebugLib {};
struct ApplicationLib {};
struct ScreenLib {};

// New hands out a raw pointer and lets the result of Create go at the end of the lambda: a
// script's Box only watches an engine object through a weak pointer, and the engine is what keeps
// it. activeSelf has no setter, so scripts change it through SetActive. gameObject returns the
// object itself, which lets the same script expression work on a game object and on a component.
void RegisterGameObject(State& s) {
    ClassBuilder<GameObject>(s, "Engine.GameObject")
        .base<Object>()
        .staticFunc("New", [] { return GameObject::Create().get(); })
        .staticFunc("New", [](const std::string& name) { return GameObject::Create(name).get(); })
        .staticFunc("Find", [](std::string_view path) { return GameObject::Find(path); })
        .prop("transform", [](GameObject& g) { return g.transform(); })
        .prop("gameObject", [](GameObject& g) { return &g; })
        .prop("activeSelf", [](GameObject& g) { return g.activeSelf(); })
        .prop("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); })
        .prop(
            "layer", [](GameObject& g) { return g.layer(); }, [](GameObject& g, int v) { g.set_layer(v); })
        .prop(
            "tag", [](GameObject& g) { return g.tag(); }, [](GameObject& g, std::string v) { g.set_tag(std::move(v)); })
        .func("SetActive", [](GameObject& g, bool on) { g.SetActive(on); })
        .func("CompareTag", [](GameObject& g, std::string_view t) { return g.CompareTag(t); })
        .func("AddComponent",
              [](GameObject& g, std::string_view type) {
                  // Scripts have no C++ types to pass, so the component type arrives as text and
                  // can name something the engine doesn't know. That case comes back as null.
                  Component* c = g.AddComponent(type);
                  // Throwing reports the bad name at the call that used it, while returning null
                  // would move the failure to the script's first use of the component.
                  // GetComponent passes its result on without such a test, since not finding a
                  // component is an ordinary answer there. The name is copied into a std::string
                  // because operator+ doesn't join a literal and a string_view.
                  if (!c) throw engine::ScriptError("AddComponent: unknown component type " + std::string(type));
                  return c;
              })
        .func("GetComponent", [](GameObject& g, std::string_view type) { return g.GetComponent(type); })
        .func("GetComponents", [](GameObject& g, std::string_view type) { return g.GetComponents(type); })
        .func("GetComponentInChildren",
              [](GameObject& g, std::string_view type) { return g.GetComponentInChildren(type); })
        .func("GetComponentInChildren", [](GameObject& g, std::string_view type,
                                           bool inactive) { return g.GetComponentInChildren(type, inactive); })
        .func("GetComponentsInChildren",
              [](GameObject& g, std::string_view type) { return g.GetComponentsInChildren(type); })
        .func("GetComponentsInChildren", [](GameObject& g, std::string_view type,
                                            bool inactive) { return g.GetComponentsInChildren(type, inactive); })
        .func("GetComponentInParent",
              [](GameObject& g, std::string_view type) { return g.GetComponentInParent(type); });
}

// Getters return by value, so a script that reads position holds a copy: changing a field of that
// copy leaves the transform as it was until the whole vector is assigned back. Indices for
// GetChild and SetSiblingIndex go to the engine unchanged, with no shift to Lua's counting from
// one. Writing parent and calling SetParent with one argument make the same engine call, and the
// longer overload adds an explicit value for stays.
void RegisterTransform(State& s) {
    using T = Transform;
    // Naming Component as base brings in gameObject, tag and CompareTag, and through it the
    // members of Object, so they aren't repeated in this chain. The directions, lossyScale, root
    // and childCount are getters only, being results the engine works out from other state.
    ClassBuilder<T>(s, "Engine.Transform")
        .base<Component>()
        .prop(
            "parent", [](T& t) { return t.parent(); }, [](T& t, T* p) { t.SetParent(p); })
        .func("SetParent", [](T& t, T* p) { t.SetParent(p); })
        .func("SetParent", [](T& t, T* p, bool stays) { t.SetParent(p, stays); })
        .prop("root", [](T& t) { return t.root(); })
        .prop("childCount", [](T& t) { return t.childCount(); })
        .func("GetChild", [](T& t, int i) { return t.GetChild(i); })
        .func("Find", [](T& t, std::string_view path) { return t.Find(path); })
        .func("IsChildOf", [](T& t, T* other) { return t.IsChildOf(other); })
        .func("GetSiblingIndex", [](T& t) { return t.GetSiblingIndex(); })
        .func("SetSiblingIndex", [](T& t, int i) { t.SetSiblingIndex(i); })
        .func("SetAsFirstSibling", [](T& t) { t.SetAsFirstSibling(); })
        .func("SetAsLastSibling", [](T& t) { t.SetAsLastSibling(); })
        .func("DetachChildren", [](T& t) { t.DetachChildren(); })
        .prop(
            "localPosition", [](T& t) { return t.localPosition(); }, [](T& t, Vector3 v) { t.set_localPosition(v); })
        .prop(
            "localRotation", [](T& t) { return t.localRotation(); },
            [](T& t, engine::Quaternion q) { t.set_localRotation(q); })
        .prop(
            "localScale", [](T& t) { return t.localScale(); }, [](T& t, Vector3 v) { t.set_localScale(v); })
        .prop(
            "localEulerAngles", [](T& t) { return t.localEulerAngles(); },
            [](T& t, Vector3 v) { t.set_localEulerAngles(v); })
        .prop(
            "position", [](T& t) { return t.position(); }, [](T& t, Vector3 v) { t.set_position(v); })
        .prop(
            "rotation", [](T& t) { return t.rotation(); }, [](T& t, engine::Quaternion q) { t.set_rotation(q); })
        .prop(
            "eulerAngles", [](T& t) { return t.eulerAngles(); }, [](T& t, Vector3 v) { t.set_eulerAngles(v); })
        .prop("lossyScale", [](T& t) { return t.lossyScale(); })
        .prop("forward", [](T& t) { return t.forward(); })
        .prop("up", [](T& t) { return t.up(); })
        .prop("right", [](T& t) { return t.right(); })
        .func("TransformPoint", [](T& t, Vector3 p) { return t.TransformPoint(p); })
        .func("InverseTransformPoint", [](T& t, Vector3 p) { return t.InverseTransformPoint(p); })
        .func("TransformDirection", [](T& t, Vector3 d) { return t.TransformDirection(d); })
        .func("InverseTransformDirection", [](T& t, Vector3 d) { return t.InverseTransformDirection(d); })
        .func("Translate", [](T& t, Vector3 d) { t.Translate(d); })
        .func("Rotate", [](T& t, Vector3 e) { t.Rotate(e); });
}

// Behaviour is described before its base Component, which works because a class that is merely
// named as a base already gets a ClassInfo, with registered still false. Component's own chain
// then fills that entry in.
void RegisterComponents(State& s) {
    // enabled is the component's own switch and can be written. isActiveAndEnabled is a separate
    // engine answer and has no setter, so a script can set enabled to true and still read false
    // from it.
    ClassBuilder<Behaviour>(s, "Engine.Behaviour")
        .base<Component>()
        .prop(
            "enabled", [](Behaviour& b) { return b.enabled(); }, [](Behaviour& b, bool on) { b.set_enabled(on); })
        .prop("isActiveAndEnabled", [](Behaviour& b) { return b.isActiveAndEnabled(); });
    // tag is read only on a component. Scripts that want to change it go through gameObject, where
    // the same property has a setter.
    ClassBuilder<Component>(s, "Engine.Component")
        .base<Object>()
        .prop("gameObject", [](Component& c) { return c.gameObject(); })
        .prop("transform", [](Component& c) { return c.transform(); })
        .prop("tag", [](Component& c) { return c.tag(); })
        .func("CompareTag", [](Component& c, std::string_view t) { return c.CompareTag(t); })
        .func("GetComponent", [](Component& c, std::string_view type) {
            // A component may have no game object, and then the script gets the same null as for a
            // component that isn't found, instead of a call through a null pointer.
            return c.gameObject() ? c.gameObject()->GetComponent(type) : nullptr;
        });
}

// This is the root of the inheritance chain: GameObject names it directly, Transform and Behaviour
// reach it through Component. A member added here therefore shows up on all of them, unless a
// derived class registers the same name.
void RegisterObject(State& s) {
    // The destroying functions are static, so the object is their first argument and not the
    // receiver. Destroy with a second argument passes it on as the delay.
    ClassBuilder<Object>(s, "Engine.Object")
        .prop(
            "name", [](Object& o) { return o.name(); }, [](Object& o, std::string n) { o.set_name(std::move(n)); })
        .func("GetInstanceID", [](Object& o) { return o.GetInstanceID(); })
        .staticFunc("Destroy", [](Object* o) { Object::Destroy(o); })
        .staticFunc("Destroy", [](Object* o, float delay) { Object::Destroy(o, delay); })
        .staticFunc("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
        // Scripts cannot make `obj == nil` call a metamethod; Equals(nil) is the destroyed test.
        .raw("Equals", [](lua_State* L) -> int {
            // A raw function gets the Lua stack unconverted and must sort out its arguments
            // itself. ToBox answers null for nil, a number, a table or a missing argument, so none
            // of them raises an error here.
            Box* a = ToBox(L, 1);
            Box* b = ToBox(L, 2);
            // A value that isn't a Box and a Box whose engine object is destroyed both count as
            // not live, which is what makes a destroyed object equal to nil.
            bool aLive = a && a->IsAlive();
            bool bLive = b && b->IsAlive();
            // Traced for Equals(nil): with a live object aLive is true and bLive false, so both
            // halves fail and the answer is false; once it is destroyed both are false and the
            // first half gives true. Two destroyed objects are equal as well. Live engine objects
            // are compared by engineObject and not by Box, since separate boxes can carry the same
            // object.
            lua_pushboolean(L, (!aLive && !bLive) || (aLive && bLive && a->engineObject == b->engineObject));
            return 1;
        });
}

// These libraries have no receiver, so their lambdas take just the script's arguments. Enums are
// registered beside the library whose functions or properties use them.
void RegisterStatics(State& s) {
    using engine::Time;
    // A property holds a function and not a value, so a read asks the engine's clock at that
    // moment. Only fixedDeltaTime and timeScale can be written; the other entries are
    // measurements.
    ClassBuilder<TimeLib>(s, "Engine.Time")
        .staticLib()
        .staticProp("time", [] { return Time::time(); })
        .staticProp("deltaTime", [] { return Time::deltaTime(); })
        .staticProp("unscaledTime", [] { return Time::unscaledTime(); })
        .staticProp("unscaledDeltaTime", [] { return Time::unscaledDeltaTime(); })
        .staticProp("fixedTime", [] { return Time::fixedTime(); })
        .staticProp(
            "fixedDeltaTime", [] { return Time::fixedDeltaTime(); }, [](float v) { Time::set_fixedDeltaTime(v); })
        .staticProp(
            "timeScale", [] { return Time::timeScale(); }, [](float v) { Time::set_timeScale(v); })
        .staticProp("frameCount", [] { return Time::frameCount(); })
        .staticProp("realtimeSinceStartup", [] { return Time::realtimeSinceStartup(); });

    using engine::Input;
    using engine::KeyCode;
    // Key functions take the KeyCode enum, while the mouse button functions take a plain int that
    // is passed on without a range check. multiTouchEnabled is the one setting here that scripts
    // can write.
    ClassBuilder<InputLib>(s, "Engine.Input")
        .staticLib()
        .staticFunc("GetKey", [](KeyCode k) { return Input::GetKey(k); })
        .staticFunc("GetKeyDown", [](KeyCode k) { return Input::GetKeyDown(k); })
        .staticFunc("GetKeyUp", [](KeyCode k) { return Input::GetKeyUp(k); })
        .staticFunc("GetMouseButton", [](int b) { return Input::GetMouseButton(b); })
        .staticFunc("GetMouseButtonDown", [](int b) { return Input::GetMouseButtonDown(b); })
        .staticFunc("GetMouseButtonUp", [](int b) { return Input::GetMouseButtonUp(b); })
        .staticProp("anyKey", [] { return Input::anyKey(); })
        .staticProp("anyKeyDown", [] { return Input::anyKeyDown(); })
        .staticProp("mousePosition", [] { return Input::mousePosition(); })
        .staticProp("touchCount", [] { return Input::touchCount(); })
        .staticProp(
            "multiTouchEnabled", [] { return Input::multiTouchEnabled(); },
            [](bool on) { Input::set_multiTouchEnabled(on); })
        .staticProp("acceleration", [] { return Input::acceleration(); });
    // Scripts see only the names listed here. An enumerator added to KeyCode needs its own line
    // before scripts can name it.
    EnumBuilder<KeyCode>(s, "Engine.KeyCode")
        .value("None", KeyCode::None)
        .value("Backspace", KeyCode::Backspace)
        .value("Tab", KeyCode::Tab)
        .value("Return", KeyCode::Return)
        .value("Escape", KeyCode::Escape)
        .value("Space", KeyCode::Space)
        .value("Delete", KeyCode::Delete)
        .value("UpArrow", KeyCode::UpArrow)
        .value("DownArrow", KeyCode::DownArrow)
        .value("RightArrow", KeyCode::RightArrow)
        .value("LeftArrow", KeyCode::LeftArrow)
        .value("Menu", KeyCode::Menu)
        .value("Mouse0", KeyCode::Mouse0)
        .value("Mouse1", KeyCode::Mouse1)
        .value("Mouse2", KeyCode::Mouse2);

    using engine::Application;
    using engine::RuntimePlatform;
    // Most entries report on the running program and are read only; targetFrameRate and
    // runInBackground also have setters. Quit without an argument leaves the exit code to the
    // engine's own overload.
    ClassBuilder<ApplicationLib>(s, "Engine.Application")
        .staticLib()
        .staticProp("dataPath", [] { return Application::dataPath(); })
        .staticProp("persistentDataPath", [] { return Application::persistentDataPath(); })
        .staticProp("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .staticProp("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        .staticProp("platform", [] { return Application::platform(); })
        .staticProp("isMobilePlatform", [] { return Application::isMobilePlatform(); })
        .staticProp("isPlaying", [] { return Application::isPlaying(); })
        .staticProp(
            "targetFrameRate", [] { return Application::targetFrameRate(); },
            [](int fps) { Application::set_targetFrameRate(fps); })
        .staticProp(
            "runInBackground", [] { return Application::runInBackground(); },
            [](bool on) { Application::set_runInBackground(on); })
        .staticFunc("Quit", [] { Application::Quit(); })
        .staticFunc("Quit", [](int code) { Application::Quit(code); })
        .staticFunc("OpenURL", [](std::string url) { Application::OpenURL(std::move(url)); });
    // These are the names scripts can compare Application.platform with. Supporting another
    // platform means adding its value here as well as in the engine.
    EnumBuilder<RuntimePlatform>(s, "Engine.RuntimePlatform")
        .value("Android", RuntimePlatform::Android)
        .value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
        .value("LinuxPlayer", RuntimePlatform::LinuxPlayer);

    using engine::Screen;
    // width and height can't be assigned one at a time: SetResolution takes both together with the
    // full screen flag. fullScreen can also be written alone, and the four autorotate flags are
    // set independently of each other and of orientation.
    ClassBuilder<ScreenLib>(s, "Engine.Screen")
        .staticLib()
        .staticProp("width", [] { return Screen::width(); })
        .staticProp("height", [] { return Screen::height(); })
        .staticProp("dpi", [] { return Screen::dpi(); })
        .staticProp("safeArea", [] { return Screen::safeArea(); })
        .staticProp(
            "orientation", [] { return Screen::orientation(); },
            [](engine::ScreenOrientation o) { Screen::set_orientation(o); })
        .staticProp(
            "autorotateToPortrait", [] { return Screen::autorotateToPortrait(); },
            [](bool on) { Screen::set_autorotateToPortrait(on); })
        .staticProp(
            "autorotateToPortraitUpsideDown", [] { return Screen::autorotateToPortraitUpsideDown(); },
            [](bool on) { Screen::set_autorotateToPortraitUpsideDown(on); })
        .staticProp(
            "autorotateToLandscapeLeft", [] { return Screen::autorotateToLandscapeLeft(); },
            [](bool on) { Screen::set_autorotateToLandscapeLeft(on); })
        .staticProp(
            "autorotateToLandscapeRight", [] { return Screen::autorotateToLandscapeRight(); },
            [](bool on) { Screen::set_autorotateToLandscapeRight(on); })
        .staticProp(
            "sleepTimeout", [] { return Screen::sleepTimeout(); }, [](int t) { Screen::set_sleepTimeout(t); })
        .staticProp(
            "fullScreen", [] { return Screen::fullScreen(); }, [](bool on) { Screen::set_fullScreen(on); })
        .staticFunc("SetResolution", [](int w, int h, bool full) { Screen::SetResolution(w, h, full); });
    using engine::ScreenOrientation;
    // Screen.orientation both returns and accepts this type, so AutoRotation is something a script
    // can assign just like a fixed orientation.
    EnumBuilder<ScreenOrientation>(s, "Engine.ScreenOrientation")
        .value("Unknown", ScreenOrientation::Unknown)
        .value("Portrait", ScreenOrientation::Portrait)
        .value("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown)
        .value("LandscapeLeft", ScreenOrientation::LandscapeLeft)
        .value("LandscapeRight", ScreenOrientation::LandscapeRight)
        .value("AutoRotation", ScreenOrientation::AutoRotation);

    // The message is a view that doesn't own its text, so a log function that keeps it beyond the
    // call needs its own copy. One string is taken per call, which leaves joining and formatting
    // to the script.
    ClassBuilder<DebugLib>(s, "Engine.Debug")
        .staticLib()
        .staticFunc("Log", [](std::string_view m) { engine::Debug::Log(m); })
        .staticFunc("LogWarning", [](std::string_view m) { engine::Debug::LogWarning(m); })
        .staticFunc("LogError", [](std::string_view m) { engine::Debug::LogError(m); });
}

}  // namespace

// The one function here with external linkage; the helpers above sit in the unnamed namespace.
// Derived classes may come before their bases, as GameObject does before Object, because base
// links can point at a class that isn't registered yet.
void RegisterEngineCore(State& s) {
    RegisterGameObject(s);
    RegisterTransform(s);
    RegisterComponents(s);
    RegisterObject(s);
    RegisterStatics(s);
}

}  // namespace lua
