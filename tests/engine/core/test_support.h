/*
 * Gives the tests one shared list of event strings, which behaviours and routines append to and
 * Take() empties. LogCapture gathers messages only while it is in scope.
 */
#pragma once
// Shared fixtures of the engine core tests: a behaviour that records its callbacks and a log capture.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/time.h"

namespace enginetest {

// Being inline, the function shares one list among all files that include it, and the list is
// built on first use.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class Recorder : public engine::Behaviour {
public:
    // Callbacks that run inside AddComponent still carry "r", even if the test sets a label
    // straight afterwards.
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void Note(const char* what) { Events().push_back(label + "." + what); }
};

// Collects error and exception lines of the log bus.
struct LogCapture {
    std::vector<std::string> errors;
    std::uint64_t id;
    LogCapture() {
        // The handler keeps `this`, so the capture must stay at one address and remove the handler
        // before it dies.
        id = engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
        });
    }
    ~LogCapture() { engine::Debug::RemoveHandler(id); }
};

inline std::vector<std::string> Take() {
    auto e = std::move(Events());
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    Events().clear();
    return e;
}

}  // namespace enginetest
