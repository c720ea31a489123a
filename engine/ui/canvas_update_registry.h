#pragma once
// The UI rebuild of each frame: layout roots marked dirty are laid out, then dirty graphics
// rebuild their meshes. Only what was marked is touched.
namespace engine::ui {

class Graphic;
class RectTransform;

class CanvasUpdateRegistry {
public:
    static void RegisterLayout(RectTransform* root);
    static void RegisterGraphic(Graphic* g);
    // Both phases at once (tests; the frame runs them from its UI phases, sizing the root
    // canvases by the screen first).
    static void PerformUpdate();
    static void PerformLayout();
    static void PerformGraphics();
    // Registers the frame hooks on the current player (idempotent).
    static void EnsureHooked();
};

}  // namespace engine::ui
