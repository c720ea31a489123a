/*
 * Turns device calls into entries of one list that tests read back. Drawing methods also raise the
 * draw count; BeginFrame empties the list and zeroes that count before recording itself. Meshes,
 * materials and textures are kept as plain pointers, so they must outlive a test that looks
 * through them.
 */
#include "engine/render/null_device.h"

namespace engine {

// The returned reference holds until the next entry is added, since a growing vector can move its
// elements.
RecordedCall& NullDevice::Add(RecordedCall::Kind kind) {
    RecordedCall call;
    call.kind = kind;
    calls_.push_back(std::move(call));
    return calls_.back();
}

void NullDevice::BeginFrame(int width, int height) {
    calls_.clear();
    drawCalls_ = 0;
    width_ = width;
    height_ = height;
    Add(RecordedCall::Kind::BeginFrame).viewport = {0, 0, width, height};
}

void NullDevice::EndFrame() {
    Add(RecordedCall::Kind::EndFrame);
    ++framesEnded_;
}

void NullDevice::SetTarget(RenderTexture* target) { Add(RecordedCall::Kind::SetTarget).target = target; }

void NullDevice::SetViewport(const ScissorRect& viewport) { Add(RecordedCall::Kind::SetViewport).viewport = viewport; }

void NullDevice::Clear(const ClearRequest& clear) { Add(RecordedCall::Kind::Clear).clear = clear; }

void NullDevice::SetView(const ViewState& view) { Add(RecordedCall::Kind::SetView).view = view; }

void NullDevice::DrawMesh(const MeshDraw& draw) {
    auto& call = Add(RecordedCall::Kind::DrawMesh);
    call.mesh = draw.mesh;
    call.material = draw.material;
    call.shader = draw.shader;
    ++drawCalls_;
}

void NullDevice::DrawUI(const UIDrawList& list) {
    Add(RecordedCall::Kind::DrawUI).ui = list;
    // A list with 3 commands counts as 3 draws, an empty one as 0.
    drawCalls_ += static_cast<int>(list.commands.size());
}

void NullDevice::Blit(const Texture* source, RenderTexture* dest, const Material* material) {
    auto& call = Add(RecordedCall::Kind::Blit);
    call.source = source;
    call.target = dest;
    call.material = material;
    ++drawCalls_;
}

// The result points into calls_, so use it before another call is recorded.
std::vector<const RecordedCall*> NullDevice::CallsOf(RecordedCall::Kind kind) const {
    std::vector<const RecordedCall*> out;
    for (const auto& c : calls_)
        if (c.kind == kind) out.push_back(&c);
    return out;
}

}  // namespace engine
