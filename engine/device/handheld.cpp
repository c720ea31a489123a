#include "engine/device/handheld.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_vibrations{0};
}

void Handheld::Vibrate() { g_vibrations.fetch_add(1); }
int Handheld::VibrationCount() { return g_vibrations.load(); }

}  // namespace engine
