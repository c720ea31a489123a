#pragma once
// The render device over OpenGL 3.3 core (using only what OpenGL ES 3.0 also has). Every frame
// draws into the device's own frame buffer object; a window presents it with PresentToWindow.
// GPU copies of textures, meshes and render textures are made on first use, refreshed when the
// object's content version moves and freed when the object goes away.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_api.h"
#include "engine/render/render_device.h"

namespace engine {

class Shader;

class GlDevice final : public RenderDevice {
public:
    // The context must be current; `lookup` resolves entry points. Null with `error` set when the
    // context lacks what the device needs.
    static std::unique_ptr<GlDevice> Create(gl::ProcLookup lookup, std::string& error);
    ~GlDevice() override;

    std::string_view name() const override { return name_; }
    int maxTextureSize() const override { return maxTextureSize_; }
    // Tests lower the limit to exercise the over-limit path.
    void set_maxTextureSizeForTests(int size) { maxTextureSize_ = size; }

    void BeginFrame(int width, int height) override;
    void EndFrame() override;
    int frameWidth() const override { return frame_.width; }
    int frameHeight() const override { return frame_.height; }
    void SetTarget(RenderTexture* target) override;
    void SetViewport(const ScissorRect& viewport) override;
    void Clear(const ClearRequest& clear) override;
    void SetView(const ViewState& view) override;
    void DrawMesh(const MeshDraw& draw) override;
    void DrawUI(const UIDrawList& list) override;
    void Blit(const Texture* source, RenderTexture* dest, const Material* material) override;
    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) override;
    bool ReadPixels(const RenderTexture& texture, std::vector<Color32>& out) override;
    int drawCalls() const override { return drawCalls_; }
    GraphicsStrings graphicsStrings() const override { return strings_; }
    // Texture uploads since the device was made (a steady frame adds none).
    long textureUploads() const { return textureUploads_; }

    // Copies the frame buffer onto the window's default frame buffer (same size, no scaling
    // when the sizes agree).
    void PresentToWindow(int windowWidth, int windowHeight);
    // Draws a list of screen pixels (y up, `screenWidth` x `screenHeight`) over the window's
    // default frame buffer, after PresentToWindow.
    void DrawOverWindow(const UIDrawList& list, int windowWidth, int windowHeight, int screenWidth, int screenHeight);
    // Waits until the GPU has carried out everything issued (benchmarks time whole frames).
    void Finish() { gl_.Finish(); }
    const gl::Api& api() const { return gl_; }

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool hasDepth = false;
    };
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    struct GpuMesh {
        GLuint vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // first index, count
    };
    struct Program {
        GLuint id = 0;
        std::shared_ptr<Shader> shader;  // keeps the source alive while cached
        std::map<std::string, GLint, std::less<>> uniforms;
        std::map<std::string, GLint, std::less<>> texelSizes;  // by texture name: <name>_TexelSize
        GLint model = -1, viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1;
    };

    GlDevice() = default;
    bool Init(gl::ProcLookup lookup, std::string& error);
    void MakeTarget(Target& t, int width, int height, bool depth);
    void FreeTarget(Target& t);
    Target& RenderTarget(const RenderTexture& texture);
    void BindTarget(const Target& t);
    Program& ProgramFor(const Shader* shader);
    GLuint Compile(const Shader& shader, std::string& log);
    GLint Uniform(Program& p, std::string_view name);
    GLuint TextureId(const Texture* texture);
    void ApplyMaterial(Program& p, const Material* material, const Texture* mainTexture);
    void ApplyBlend(int blend);
    void ApplyStencil(const DrawCommand& cmd);
    void SetVertexLayoutUI();
    void OnTextureGone(int instanceId);

    gl::Api gl_;
    std::shared_ptr<Shader> uiShader_, unlitShader_, blitShader_;
    std::string name_ = "OpenGL";
    int maxTextureSize_ = 0;
    Target frame_;
    const Target* bound_ = nullptr;
    ScissorRect viewport_;
    ViewState view_;
    float viewProj_[16]{};
    GLuint vao_ = 0, uiVbo_ = 0, uiIbo_ = 0, quadVbo_ = 0, white_ = 0;
    std::unordered_map<const Shader*, Program> programs_;
    std::unordered_map<int, GpuTexture> textures_;
    std::unordered_map<int, Target> renderTargets_;
    std::unordered_map<int, GpuMesh> meshes_;
    std::vector<float> meshScratch_;
    std::vector<std::uint32_t> indexScratch_;
    std::vector<int> goneTextures_;
    int drawCalls_ = 0;
    GraphicsStrings strings_;
    long textureUploads_ = 0;
    int currentBlend_ = -1;
};

}  // namespace engine
