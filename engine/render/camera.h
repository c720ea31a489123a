#pragma once
// Camera: how the scene is seen and where it is drawn. Enabled cameras draw in ascending depth
// (creation order among equals); each clears its viewport as its clear flags say, draws the
// renderers of the layers in its culling mask, then its canvases, then its image effects.
// Screen coordinates are pixels from the bottom-left; viewport coordinates run 0..1; the z of a
// screen or viewport point is the distance in world units in front of the camera.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine {

class RenderTexture;
class Shader;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView() const { return fieldOfView_; }
    void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float d) { far_ = d; }
    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool on) { orthographic_ = on; }
    // Half the view's height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float size) { orthographicSize_ = size; }
    float depth() const { return depth_; }
    void set_depth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Not clamped: HDR-style values pass through to the clear.
    const Color& backgroundColor() const { return background_; }
    void set_backgroundColor(const Color& c) { background_ = c; }
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int mask) { cullingMask_ = mask; }
    // Normalised viewport on the target.
    const Rect& rect() const { return rect_; }
    void set_rect(const Rect& r) { rect_ = r; }
    // Null: the screen (the frame buffer).
    RenderTexture* targetTexture() const;
    void set_targetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }
    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void set_aspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // Draws every renderer with `shader` instead of its own (its material's parameters still
    // apply). With a tag, only renderers whose shader has that tag with the value the
    // replacement shader gives it are drawn; the others are skipped.
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string replacementTag);
    void ResetReplacementShader() {
        replacement_.reset();
        replacementTag_.clear();
    }
    const std::shared_ptr<Shader>& replacementShader() const { return replacement_; }
    const std::string& replacementTag() const { return replacementTag_; }

    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    // World to the camera's view space (looking down -z, OpenGL convention).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // The first enabled camera tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 0.0f};
    int cullingMask_ = -1;
    Rect rect_{0, 0, 1, 1};
    float aspect_ = 0.0f;
    std::shared_ptr<RenderTexture> target_;
    std::shared_ptr<Shader> replacement_;
    std::string replacementTag_;
};

}  // namespace engine
