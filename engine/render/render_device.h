#pragma once
// The GPU seam. The frame renderer (and Graphics::Blit) talk to one current device: the OpenGL
// device draws, the null device records. A frame always draws into the device's own frame
// buffer (colour + depth/stencil) of the frame's size; the window path copies that buffer to the
// screen, so a snapshot holds exactly what the window shows.
//
// Calls run on the main thread, between BeginFrame and EndFrame (Blit and ReadPixels also
// outside one). Textures are uploaded when first drawn and again when their content version
// moves; a texture over the device's size limit is logged once and drawn white; a missing or
// broken shader is logged once and drawn magenta.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Mesh;
class Material;
class RenderTexture;
class Shader;
class Texture;

// The view a group of draws is seen through, and the one directional light lit shaders read.
struct ViewState {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 lightDirection{0.0f, 0.0f, -1.0f};  // towards the light, world space
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    // Canvases seen by a camera are hidden by scene geometry in front of them (depth tested,
    // never written); overlay canvases are not.
    bool depthTestUI = false;
};

struct MeshDraw {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 model;
    const Material* material = nullptr;  // null: unlit white
    const Shader* shader = nullptr;      // null: the material's (a camera's replacement shader)
};

struct ClearRequest {
    bool color = true;
    bool depth = true;  // clears stencil too
    Color colorValue{0, 0, 0, 0};
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::string_view name() const = 0;
    // The largest texture side the device accepts.
    virtual int maxTextureSize() const = 0;

    // Starts a frame of that size (the frame buffer is created or resized) with the frame buffer
    // as target and the whole frame as viewport.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void EndFrame() = 0;
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;

    // Null: the frame buffer. The viewport becomes the whole target.
    virtual void SetTarget(RenderTexture* target) = 0;
    // Pixels of the current target, origin bottom-left.
    virtual void SetViewport(const ScissorRect& viewport) = 0;
    virtual void Clear(const ClearRequest& clear) = 0;
    virtual void SetView(const ViewState& view) = 0;

    virtual void DrawMesh(const MeshDraw& draw) = 0;
    // A canvas: vertices through the current view, commands in order with their own texture,
    // material, scissor and stencil.
    virtual void DrawUI(const UIDrawList& list) = 0;
    // Draws `source` over the whole of `dest` (null: the frame buffer) through `material`
    // (null: a plain copy; else its shader with `_MainTex` = source). Leaves `dest` as target.
    virtual void Blit(const Texture* source, RenderTexture* dest, const Material* material) = 0;

    // RGBA of the frame buffer (or a render texture), bottom row first. False when there is
    // nothing to read (no frame yet, or a device that does not draw).
    virtual bool ReadPixels(std::vector<Color32>& out, int& width, int& height) = 0;
    virtual bool ReadPixels(const RenderTexture& texture, std::vector<Color32>& out) = 0;

    // Draw calls issued since BeginFrame.
    virtual int drawCalls() const = 0;

    // What the graphics driver calls itself ("n/a" where there is none).
    struct GraphicsStrings {
        std::string renderer = "n/a", vendor = "n/a", version = "n/a", api = "n/a";
    };
    virtual GraphicsStrings graphicsStrings() const { return {}; }

    // The device frames draw with; null: nothing is drawn. Not owned.
    static RenderDevice* current();
    static void SetCurrent(RenderDevice* device);
};

// Whether a texture fits the device, logging once per texture (with what the device does
// instead) when it does not.
bool TextureFitsDevice(const Texture& texture, int maxSize, std::string_view instead = "drawing it white");

}  // namespace engine
