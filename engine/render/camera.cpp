/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World points pass through the view matrix and projection to the viewport, then through pixelRect
 * to pixels; the way back undoes each step, and rays are built from two points taken that way.
 * Matrices and the pixel rect are computed afresh on each call, so a moved transform or changed
 * lens shows at the next call. OnEnable, OnDisable and the destructor maintain the shared list
 * that main() and allCameras() read.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Vector4 Mul(const Matrix4x4& m, const Vector4& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3] * v.w,
            m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3] * v.w,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3] * v.w,
            m.m[3][0] * v.x + m.m[3][1] * v.y + m.m[3][2] * v.z + m.m[3][3] * v.w};
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

Camera::Camera() = default;

// Keeps a destroyed camera from staying in the list; erasing has no effect if OnDisable already
// removed it.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    auto& list = Enabled();
    // The search keeps a camera from being listed twice if it is enabled again while still in the
    // list.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

RenderTexture* Camera::targetTexture() const { return target_.get(); }

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string replacementTag) {
    replacement_ = std::move(shader);
    // Tests replacement_ because shader has already been moved from. Without a shader the tag is
    // dropped, so it never remains on its own.
    replacementTag_ = replacement_ ? std::move(replacementTag) : std::string();
}

Rect Camera::pixelRect() const {
    float w = target_ ? static_cast<float>(target_->width()) : static_cast<float>(Screen::width());
    float h = target_ ? static_cast<float>(target_->height()) : static_cast<float>(Screen::height());
    // Clamps the edges, not the size: x = -0.25 with width 1 becomes 0 to 0.75, three quarters of
    // the target.
    float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f), y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return {std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h)};
}

// A set value above 0 wins; otherwise the pixel rect decides, with 1 for a rect of no height to
// avoid dividing by zero.
float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Scale is fixed at 1 so that a scaled object doesn't stretch the view.
    Matrix4x4 camToWorld = t ? Matrix4x4::TRS(t->position(), t->rotation(), {1, 1, 1}) : Matrix4x4{};
    Matrix4x4 view = camToWorld.inverse();
    // The engine's cameras look along +z; view space looks down -z.
    for (int c = 0; c < 4; ++c) view.m[2][c] = -view.m[2][c];
    return view;
}

// Both branches map the near plane to depth -1 and the far plane to +1, so the two must differ.
// The field of view is vertical: at 60 degrees cot is 1.732, and only x is divided by the aspect.
Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 p;
    float n = near_, f = far_;
    if (orthographic_) {
        float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
        p.m[0][0] = 1.0f / halfW;
        p.m[1][1] = 1.0f / halfH;
        p.m[2][2] = -2.0f / (f - n);
        p.m[2][3] = -(f + n) / (f - n);
    } else {
        float cot = 1.0f / std::tan(fieldOfView_ * 0.5f * kDegToRad);
        p.m[0][0] = cot / aspect();
        p.m[1][1] = cot;
        p.m[2][2] = (f + n) / (n - f);
        p.m[2][3] = 2.0f * f * n / (n - f);
        p.m[3][2] = -1.0f;
        p.m[3][3] = 0.0f;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = Mul(worldToCameraMatrix(), {world.x, world.y, world.z, 1});
    Vector4 clip = Mul(projectionMatrix(), view);
    // In perspective, w is the distance in front of the camera, 0 for a point level with it; the
    // tiny value avoids dividing by zero.
    float w = clip.w != 0 ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

// Reverses the projection by scaling with the view's half size at distance v.z. At 60 degrees,
// with d = 10 and v.y = 1, local y is 10 * 0.577 = 5.77; an orthographic view has the same half
// size at any distance.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1, d = v.z;
    Vector3 local;
    if (orthographic_) {
        local = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, -d};
    } else {
        float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
        local = {nx * d * tanHalf * aspect(), ny * d * tanHalf, -d};
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    // A rect without width or height yields 0 on that axis instead of a division by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// v.z is ignored. The ray starts on the near plane, so distances along it count from there and not
// from the camera. Joining two points gives parallel rays in an orthographic view and spreading
// ones in perspective.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, near_});
    Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, far_});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

namespace {
// The initialiser is run for its side effect of registering the type; the value itself is not
// read, hence maybe_unused.
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance()
        .Register<Camera>("Camera")
        .base<Behaviour>()
        .property("fieldOfView", &Camera::fieldOfView, &Camera::set_fieldOfView)
        .property("nearClipPlane", &Camera::nearClipPlane, &Camera::set_nearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane, &Camera::set_farClipPlane)
        .property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
        .property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
        .property("depth", &Camera::depth, &Camera::set_depth)
        .property("cullingMask", &Camera::cullingMask, &Camera::set_cullingMask)
        .field({"clearFlags",
                [](const Object& o) { return Variant(static_cast<int>(static_cast<const Camera&>(o).clearFlags())); },
                [](Object& o, const Variant& v) {
                    static_cast<Camera&>(o).set_clearFlags(static_cast<CameraClearFlags>(v.To<int>()));
                }})
        .field({"backgroundColor",
                [](const Object& o) { return Variant(static_cast<const Camera&>(o).backgroundColor()); },
                [](Object& o, const Variant& v) { static_cast<Camera&>(o).set_backgroundColor(v.To<Color>()); }})
        .field({"rect", [](const Object& o) { return Variant(static_cast<const Camera&>(o).rect()); },
                [](Object& o, const Variant& v) { static_cast<Camera&>(o).set_rect(v.To<Rect>()); }});
    return true;
}();
}  // namespace

}  // namespace engine
