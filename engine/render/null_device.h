#pragma once
// A device that draws nothing and records what it was given, for unit tests of layout, batching
// and the frame order. UI draw lists are copied, so a test can read them after the frame.
#include <string>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

struct RecordedCall {
    enum class Kind { BeginFrame, EndFrame, SetTarget, SetViewport, Clear, SetView, DrawMesh, DrawUI, Blit };
    Kind kind = Kind::BeginFrame;
    const RenderTexture* target = nullptr;  // SetTarget, Blit (the destination)
    const Texture* source = nullptr;        // Blit
    const Material* material = nullptr;     // DrawMesh, Blit
    const Mesh* mesh = nullptr;             // DrawMesh
    const Shader* shader = nullptr;         // DrawMesh: a replacement shader
    ScissorRect viewport;                   // SetViewport; BeginFrame's size
    ClearRequest clear;                     // Clear
    ViewState view;                         // SetView
    UIDrawList ui;                          // DrawUI
};

class NullDevice final : public RenderDevice {
public:
    explicit NullDevice(int maxTextureSize = 8192) : maxTextureSize_(maxTextureSize) {}

    std::string_view name() const override { return "null"; }
    int maxTextureSize() const override { return maxTextureSize_; }
    void BeginFrame(int width, int height) override;
    void EndFrame() override;
    int frameWidth() const override { return width_; }
    int frameHeight() const override { return height_; }
    void SetTarget(RenderTexture* target) override;
    void SetViewport(const ScissorRect& viewport) override;
    void Clear(const ClearRequest& clear) override;
    void SetView(const ViewState& view) override;
    void DrawMesh(const MeshDraw& draw) override;
    void DrawUI(const UIDrawList& list) override;
    void Blit(const Texture* source, RenderTexture* dest, const Material* material) override;
    bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }
    bool ReadPixels(const RenderTexture&, std::vector<Color32>&) override { return false; }
    // One per mesh, per UI command and per blit.
    int drawCalls() const override { return drawCalls_; }

    // Calls of the last frame (BeginFrame clears them), and blits made outside a frame.
    const std::vector<RecordedCall>& calls() const { return calls_; }
    std::vector<const RecordedCall*> CallsOf(RecordedCall::Kind kind) const;
    int framesEnded() const { return framesEnded_; }

private:
    RecordedCall& Add(RecordedCall::Kind kind);
    int maxTextureSize_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    int framesEnded_ = 0;
    std::vector<RecordedCall> calls_;
};

}  // namespace engine
