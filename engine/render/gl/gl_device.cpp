/*
 * Draws meshes, UI lists and blits with OpenGL into an off-screen frame target, which can then be
 * read back or copied to the window. Programs, textures, meshes and render targets are made on
 * first use and cached; textures and meshes are uploaded again when their content version changes.
 * SetTarget chooses where draws land and SetView the matrices they use, so both come before a
 * draw. `bound_`, `viewport_`, `view_` and `currentBlend_` mirror GL state, and code that changes
 * that state directly has to keep them in step.
 */
#include "engine/render/gl/gl_device.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/core/debug.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// Fixed attribute slots. Compile ties the shader input names to these numbers before linking, so
// the vertex layouts below fit whichever program is in use.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kUV0 = 2, kUV1 = 3, kNormal = 4 };

// Interleaved mesh vertex: position, normal, uv, colour as floats.
constexpr int kMeshFloats = 3 + 3 + 2 + 4;

// GLSL wants the version before other code, so Compile passes this line ahead of the shader body,
// which must not bring its own.
constexpr const char* kVersionLine = "#version 330 core\n";

// Matrix4x4 is indexed row then column, while GL reads column after column. The x translation in
// m[0][3] therefore lands in out[3 * 4 + 0] = out[12].
void ToColumnMajor(const Matrix4x4& m, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[r][c];
}

// Guards `goneTextures_`, which OnTextureGone fills and BeginFrame drains.
std::mutex g_goneMutex;

}  // namespace

// The GL context must already be current on this thread, because Init looks up the entry points
// and creates objects at once.
std::unique_ptr<GlDevice> GlDevice::Create(gl::ProcLookup lookup, std::string& error) {
    std::unique_ptr<GlDevice> device(new GlDevice());
    if (!device->Init(lookup, error)) return nullptr;
    return device;
}

// Loads the entry points first, since the rest calls through them, then reads the device's names
// and limits and makes the objects that live as long as the device. False means a missing entry
// point or a GL error, with the reason in `error`.
bool GlDevice::Init(gl::ProcLookup lookup, std::string& error) {
    std::string missing;
    if (!gl::LoadApi(gl_, lookup, missing)) {
        error = "the GL context lacks " + missing;
        return false;
    }
    // GetString can return null, and building a std::string from null is undefined, so each result
    // is tested before use.
    if (auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER))) {
        name_ = std::string("OpenGL ") + renderer;
        strings_.renderer = renderer;
    }
    if (auto* vendor = reinterpret_cast<const char*>(gl_.GetString(GL_VENDOR))) strings_.vendor = vendor;
    if (auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION))) strings_.version = version;
    strings_.api = "OpenGLCore";
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // Later clamps need a limit of at least 1, so a query without a usable answer falls back to
    // 2048.
    if (maxTextureSize_ <= 0) maxTextureSize_ = 2048;

    // The core profile draws only with a vertex array object bound. This one is shared, so each
    // draw sets its own attribute layout on it.
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    gl_.GenBuffers(1, &uiVbo_);
    gl_.GenBuffers(1, &uiIbo_);
    gl_.GenBuffers(1, &quadVbo_);
    // Full-target quad for blits: NDC position then uv.
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, -1, 0, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    gl_.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Six vertices of four floats, 16 bytes apart, forming two triangles. Blit sets its attribute
    // pointers to match.
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete and sample black. The other textures here set a filter for the same reason.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Pixel rows are tightly packed in memory, in uploads and in ReadPixels, so GL must not assume
    // padding at row ends.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_DITHER);

    // Fallbacks for draws whose material names no shader: UI commands, meshes and blits in that
    // order.
    uiShader_ = Shader::Find(Shader::kUIDefault);
    unlitShader_ = Shader::Find(Shader::kUnlitTexture);
    blitShader_ = Shader::Find(Shader::kBlitCopy);
    // The listener captures `this`, so the destructor takes it away before anything else.
    Texture::SetGoneListener([this](int id) { OnTextureGone(id); });
    if (gl_.GetError() != GL_NO_ERROR) {
        error = "the GL context reported an error while setting up";
        return false;
    }
    return true;
}

// Needs the GL context still current, as it deletes the GL objects. The listener goes first so
// that a texture dying later can't call into a destroyed device.
GlDevice::~GlDevice() {
    Texture::SetGoneListener(nullptr);
    if (RenderDevice::current() == this) RenderDevice::SetCurrent(nullptr);
    std::set<GLuint> programIds;  // a broken shader shares the error shader's program
    for (auto& [_, p] : programs_) programIds.insert(p.id);
    for (GLuint id : programIds) gl_.DeleteProgram(id);
    for (auto& [_, t] : textures_) gl_.DeleteTextures(1, &t.id);
    for (auto& [_, t] : renderTargets_) FreeTarget(t);
    for (auto& [_, m] : meshes_) {
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    FreeTarget(frame_);
    gl_.DeleteTextures(1, &white_);
    GLuint buffers[] = {uiVbo_, uiIbo_, quadVbo_};
    gl_.DeleteBuffers(3, buffers);
    gl_.DeleteVertexArrays(1, &vao_);
}

// Only notes the id, without a GL call, so a texture may die at a moment or on a thread where the
// context can't be used. The GL objects live on until the next BeginFrame.
void GlDevice::OnTextureGone(int instanceId) {
    std::lock_guard lock(g_goneMutex);
    goneTextures_.push_back(instanceId);
}

// --- targets -----------------------------------------------------------------------------------

void GlDevice::MakeTarget(Target& t, int width, int height, bool depth) {
    // Made in the middle of drawing (a render texture sampled before it was drawn into): the
    // draws that follow must still reach the target that was bound.
    const Target* previous = bound_;
    // FreeTarget clears `bound_` when `t` is the bound target, but `previous` still points at `t`.
    // The last two lines then bind its new frame buffer, so remaking the current target keeps it
    // current.
    FreeTarget(t);
    t.width = width;
    t.height = height;
    t.hasDepth = depth;
    gl_.GenTextures(1, &t.color);
    gl_.BindTexture(GL_TEXTURE_2D, t.color);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.GenFramebuffers(1, &t.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        // Depth and stencil share one buffer, so a target made without depth has no stencil
        // either, and UI masks need one with depth.
        gl_.GenRenderbuffers(1, &t.depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("GL device: frame buffer of " + std::to_string(width) + "x" + std::to_string(height) +
                        " is incomplete");
    gl_.BindFramebuffer(GL_FRAMEBUFFER, previous ? previous->fbo : 0);
    bound_ = previous;
}

// Zero ids are skipped and `t` is reset at the end, so an empty or already freed target passes
// through unchanged. Clearing `bound_` matters because BindTarget compares addresses: a target
// remade in the same place would otherwise look bound already.
void GlDevice::FreeTarget(Target& t) {
    if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
    if (t.color) gl_.DeleteTextures(1, &t.color);
    if (t.depth) gl_.DeleteRenderbuffers(1, &t.depth);
    if (bound_ == &t) bound_ = nullptr;
    t = {};
}

// Finds or makes the GL side of a render texture. A change of size or of having depth remakes it,
// and its earlier picture is lost. The target can be smaller than the texture says: with a limit
// of 8192, a 10000x500 texture gets 8192x500.
GlDevice::Target& GlDevice::RenderTarget(const RenderTexture& texture) {
    auto& t = renderTargets_[texture.GetInstanceID()];
    // Over the limit: logged once, drawn at the largest size the device has.
    TextureFitsDevice(texture, maxTextureSize_, "drawing into it at the largest size allowed");
    int w = std::min(texture.width(), maxTextureSize_), h = std::min(texture.height(), maxTextureSize_);
    bool depth = texture.depth() > 0;
    if (!t.fbo || t.width != w || t.height != h || t.hasDepth != depth) MakeTarget(t, w, h, depth);
    return t;
}

// Skips a redundant bind but always resets the viewport to the full target. A caller who wants a
// smaller viewport therefore sets it after this.
void GlDevice::BindTarget(const Target& t) {
    if (bound_ != &t) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        bound_ = &t;
    }
    SetViewport({0, 0, t.width, t.height});
}

void GlDevice::BeginFrame(int width, int height) {
    // Zero and negative sizes become 1 and large ones the device limit, as GL can't make a
    // complete frame buffer from an empty texture.
    width = std::clamp(width, 1, maxTextureSize_);
    height = std::clamp(height, 1, maxTextureSize_);
    {
        std::lock_guard lock(g_goneMutex);
        // Texture2D and render textures report through the same listener, so each id is looked up
        // in both maps. An id that never reached the GPU is in neither and is simply dropped.
        for (int id : goneTextures_) {
            if (auto it = textures_.find(id); it != textures_.end()) {
                gl_.DeleteTextures(1, &it->second.id);
                textures_.erase(it);
            }
            if (auto it = renderTargets_.find(id); it != renderTargets_.end()) {
                FreeTarget(it->second);
                renderTargets_.erase(it);
            }
        }
        goneTextures_.clear();
    }
    // The frame target is kept between frames and remade only when the size changes.
    if (frame_.width != width || frame_.height != height || !frame_.fbo) MakeTarget(frame_, width, height, true);
    drawCalls_ = 0;
    gl_.BindVertexArray(vao_);
    BindTarget(frame_);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_STENCIL_TEST);
}

void GlDevice::EndFrame() {
    // Left bound, so the frame can be read back.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    bound_ = &frame_;
}

void GlDevice::SetTarget(RenderTexture* target) {
    if (!target) {
        // Drawing before the first BeginFrame still needs a target, so a 1x1 frame is made;
        // BeginFrame replaces it once it is given another size.
        if (!frame_.fbo) MakeTarget(frame_, 1, 1, true);
        BindTarget(frame_);
    } else {
        BindTarget(RenderTarget(*target));
    }
}

// Remembered as well as set, because Clear limits itself to it and DrawOverWindow puts it back.
void GlDevice::SetViewport(const ScissorRect& v) {
    viewport_ = v;
    gl_.Viewport(v.x, v.y, v.width, v.height);
}

// Clears colour on request, and depth together with stencil, so masks start from 0 whenever depth
// is cleared. With neither requested GL's clear is not called.
void GlDevice::Clear(const ClearRequest& clear) {
    GLbitfield mask = 0;
    // A clear covers the viewport only, as a camera with a partial rect expects.
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    if (clear.color) {
        // GL's clear obeys the write masks, so each mask is opened before its buffer is cleared;
        // one left closed by an earlier draw would make the clear do nothing.
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.ClearColor(clear.colorValue.r, clear.colorValue.g, clear.colorValue.b, clear.colorValue.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clear.depth) {
        gl_.DepthMask(GL_TRUE);
        gl_.StencilMask(0xFF);
        // The clear depth stays at its default of 1 (glClearDepthf is not core before 4.1).
        gl_.ClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask) gl_.Clear(mask);
    gl_.Disable(GL_SCISSOR_TEST);
}

// Stores the view and the combined matrix only. They reach a shader at the next ApplyMaterial, so
// a program already in use doesn't see the change by itself.
void GlDevice::SetView(const ViewState& view) {
    view_ = view;
    ToColumnMajor(view.projection * view.view, viewProj_);
}

// --- programs ----------------------------------------------------------------------------------

GLuint GlDevice::Compile(const Shader& shader, std::string& log) {
    // Compiles one stage and returns 0 on failure, after adding the driver's message to `log`, cut
    // to 2047 characters, and deleting the shader object.
    auto stage = [&](GLenum type, const std::string& body) -> GLuint {
        GLuint s = gl_.CreateShader(type);
        const char* parts[] = {kVersionLine, "precision highp float;\n", body.c_str()};
        // Desktop GLSL 3.30 accepts precision qualifiers and ignores them.
        gl_.ShaderSource(s, 3, parts, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            gl_.GetShaderInfoLog(s, sizeof(buf) - 1, nullptr, buf);
            log += buf;
            gl_.DeleteShader(s);
            return 0;
        }
        return s;
    };
    // Both stages are compiled before either is checked, so the log holds the errors of both.
    GLuint vs = stage(GL_VERTEX_SHADER, shader.source().vertex);
    GLuint fs = stage(GL_FRAGMENT_SHADER, shader.source().fragment);
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        if (fs) gl_.DeleteShader(fs);
        return 0;
    }
    GLuint p = gl_.CreateProgram();
    gl_.AttachShader(p, vs);
    gl_.AttachShader(p, fs);
    // Attribute locations take effect at link time, so they must be bound before LinkProgram.
    gl_.BindAttribLocation(p, kPosition, "a_Position");
    gl_.BindAttribLocation(p, kColor, "a_Color");
    gl_.BindAttribLocation(p, kUV0, "a_UV0");
    gl_.BindAttribLocation(p, kUV1, "a_UV1");
    gl_.BindAttribLocation(p, kNormal, "a_Normal");
    gl_.LinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so these calls only give up our
    // own hold on it.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl_.GetProgramInfoLog(p, sizeof(buf) - 1, nullptr, buf);
        log += buf;
        gl_.DeleteProgram(p);
        return 0;
    }
    return p;
}

// Returns the cached program for a shader, compiling it on first use; null means the error shader.
// The cache is keyed by the shader's address.
GlDevice::Program& GlDevice::ProgramFor(const Shader* shader) {
    if (!shader) shader = Shader::ErrorShader().get();
    auto it = programs_.find(shader);
    if (it != programs_.end()) return it->second;
    std::string log;
    GLuint id = Compile(*shader, log);
    if (!id) {
        Debug::LogError("Shader \"" + shader->name() + "\" does not compile; drawing it magenta: " + log);
        Program& error = ProgramFor(Shader::ErrorShader().get());
        // The error program is stored under the broken shader's own key, so that shader isn't
        // compiled or logged again on the next draw.
        return programs_.emplace(shader, error).first->second;
    }
    Program p;
    p.id = id;
    // Holding the shader keeps its address from being reused by another one while it is a key in
    // the cache.
    p.shader = std::const_pointer_cast<Shader>(std::static_pointer_cast<const Shader>(shader->shared_from_this()));
    // A uniform the shader lacks, or the compiler dropped, has location -1. ApplyMaterial and the
    // draws test for that before setting it.
    p.model = gl_.GetUniformLocation(id, "u_Model");
    p.viewProj = gl_.GetUniformLocation(id, "u_ViewProj");
    p.lightDir = gl_.GetUniformLocation(id, "u_LightDir");
    p.lightColor = gl_.GetUniformLocation(id, "u_LightColor");
    p.ambient = gl_.GetUniformLocation(id, "u_Ambient");
    return programs_.emplace(shader, std::move(p)).first->second;
}

// Remembers a location by name, -1 included, so the driver is asked once per program and name. The
// lookup takes a string_view, and a string is built only on a miss.
GLint GlDevice::Uniform(Program& p, std::string_view name) {
    auto it = p.uniforms.find(name);
    if (it != p.uniforms.end()) return it->second;
    std::string key(name);
    GLint loc = gl_.GetUniformLocation(p.id, key.c_str());
    p.uniforms.emplace(std::move(key), loc);
    return loc;
}

// --- textures ----------------------------------------------------------------------------------

GLuint GlDevice::TextureId(const Texture* texture) {
    // Returns the GL texture to sample, uploading it when needed. Null, empty and oversized
    // textures give plain white, so the draw still goes ahead. Uploading binds to the active
    // texture unit, and making a render target does too, so callers choose the unit first and bind
    // the returned id afterwards.
    if (!texture) return white_;
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) return RenderTarget(*rt).color;
    auto* t2d = dynamic_cast<const Texture2D*>(texture);
    if (!t2d || t2d->width() == 0 || t2d->height() == 0) return white_;
    if (!TextureFitsDevice(*t2d, maxTextureSize_)) return white_;
    auto& gpu = textures_[t2d->GetInstanceID()];
    // An unchanged content version means the GPU copy is current. Otherwise the same GL texture is
    // filled again, and its id stays.
    if (gpu.id && gpu.version == t2d->contentVersion()) return gpu.id;
    if (!gpu.id) gl_.GenTextures(1, &gpu.id);
    gl_.BindTexture(GL_TEXTURE_2D, gpu.id);
    // Rows are bottom first, as GL expects.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2d->width(), t2d->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t2d->pixelData().data());
    GLint filter = t2d->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t2d->wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu.version = t2d->contentVersion();
    ++textureUploads_;
    return gpu.id;
}

// Makes the program current and fills its uniforms: view and light first, then defaults, then the
// material's own values, which overwrite the defaults. A null material leaves just the defaults
// and the main texture.
void GlDevice::ApplyMaterial(Program& p, const Material* material, const Texture* mainTexture) {
    gl_.UseProgram(p.id);
    if (p.viewProj >= 0) gl_.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj_);
    if (p.lightDir >= 0)
        gl_.Uniform3f(p.lightDir, view_.lightDirection.x, view_.lightDirection.y, view_.lightDirection.z);
    if (p.lightColor >= 0)
        gl_.Uniform4f(p.lightColor, view_.lightColor.r, view_.lightColor.g, view_.lightColor.b, view_.lightColor.a);
    if (p.ambient >= 0) gl_.Uniform4f(p.ambient, view_.ambient.r, view_.ambient.g, view_.ambient.b, view_.ambient.a);
    // Defaults first, so a parameter a material lacks reads white / the white texture.
    if (GLint c = Uniform(p, "_Color"); c >= 0) gl_.Uniform4f(c, 1, 1, 1, 1);
    if (GLint c = Uniform(p, "_TintColor"); c >= 0) gl_.Uniform4f(c, 1, 1, 1, 1);
    int unit = 0;
    // Gives a texture the next free unit, but only if the shader samples that name, so unused
    // textures take no unit. It also fills the matching `_TexelSize` uniform: a 256x128 texture
    // gives (1/256, 1/128, 256, 128), and a null one counts as 1x1.
    auto bindTexture = [&](std::string_view name, const Texture* t) {
        GLint loc = Uniform(p, name);
        if (loc < 0) return;
        gl_.ActiveTexture(GL_TEXTURE0 + unit);
        gl_.BindTexture(GL_TEXTURE_2D, TextureId(t));
        gl_.Uniform1i(loc, unit);
        ++unit;
        auto it = p.texelSizes.find(name);
        if (it == p.texelSizes.end()) {
            std::string key(name);
            GLint sizeLoc = gl_.GetUniformLocation(p.id, (key + "_TexelSize").c_str());
            it = p.texelSizes.emplace(std::move(key), sizeLoc).first;
        }
        if (it->second >= 0) {
            float w = t ? static_cast<float>(t->width()) : 1.0f, h = t ? static_cast<float>(t->height()) : 1.0f;
            gl_.Uniform4f(it->second, 1.0f / w, 1.0f / h, w, h);
        }
    };
    // The caller's texture wins over the material's. It is bound before the others so that a
    // shader with `_MainTex` gets it on unit 0, where DrawUI later swaps textures without applying
    // the material again.
    const Texture* main = mainTexture;
    if (!main && material) main = material->mainTexture().get();
    bindTexture("_MainTex", main);
    if (material) {
        for (const auto& [name, c] : material->colors())
            if (GLint loc = Uniform(p, name); loc >= 0) gl_.Uniform4f(loc, c.r, c.g, c.b, c.a);
        for (const auto& [name, f] : material->floats())
            if (GLint loc = Uniform(p, name); loc >= 0) gl_.Uniform1f(loc, f);
        for (const auto& [name, v] : material->vectors())
            if (GLint loc = Uniform(p, name); loc >= 0) gl_.Uniform4f(loc, v.x, v.y, v.z, v.w);
        // The main texture is bound already and must not be replaced by the material's. Textures
        // beyond the eight units used here are left out.
        for (const auto& [name, t] : material->textures())
            if (name != "_MainTex" && unit < 8) bindTexture(name, t.get());
    }
    gl_.ActiveTexture(GL_TEXTURE0);
}

// Skips the GL calls when the mode is already set. This works only while blend state is changed
// nowhere else.
void GlDevice::ApplyBlend(int blend) {
    if (blend == currentBlend_) return;
    currentBlend_ = blend;
    switch (static_cast<BlendMode>(blend)) {
        case BlendMode::Opaque: gl_.Disable(GL_BLEND); break;
        case BlendMode::Alpha:
            gl_.Enable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage adds up: source 0.5 over 0.5
            // gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would come out as 0.5.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            gl_.Enable(GL_BLEND);
            // Adds the colour weighted by source alpha and leaves the target's alpha as it was.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// Sets test, operation and write mask together, as each mode needs its own set of the three. Test
// closes the stencil mask, so masked children can't change the nesting depth.
void GlDevice::ApplyStencil(const DrawCommand& cmd) {
    switch (cmd.stencilOp) {
        case StencilOp::None: gl_.Disable(GL_STENCIL_TEST); return;
        case StencilOp::Test:
            gl_.Enable(GL_STENCIL_TEST);
            gl_.StencilFunc(GL_EQUAL, cmd.stencilRef, 0xFF);
            gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            gl_.StencilMask(0x00);
            return;
        case StencilOp::Push:
            gl_.Enable(GL_STENCIL_TEST);
            // Push passes only where the parent mask already holds. For a mask with reference 2,
            // pixels at 1 go up to 2 and pixels at 0 stay, so the inner mask can't reach outside
            // the outer one. Pop with the same reference takes them from 2 back to 1.
            gl_.StencilFunc(GL_EQUAL, cmd.stencilRef > 0 ? cmd.stencilRef - 1 : 0, 0xFF);
            gl_.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            gl_.StencilMask(0xFF);
            return;
        case StencilOp::Pop:
            gl_.Enable(GL_STENCIL_TEST);
            gl_.StencilFunc(GL_EQUAL, cmd.stencilRef, 0xFF);
            gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            gl_.StencilMask(0xFF);
            return;
    }
}

// --- drawing -----------------------------------------------------------------------------------

void GlDevice::SetVertexLayoutUI() {
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    gl_.EnableVertexAttribArray(kPosition);
    gl_.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    gl_.EnableVertexAttribArray(kColor);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    gl_.EnableVertexAttribArray(kUV0);
    gl_.VertexAttribPointer(kUV0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, uv0)));
    gl_.EnableVertexAttribArray(kUV1);
    gl_.VertexAttribPointer(kUV1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, uv1)));
    // UI vertices carry no normal. With the array off, the shader reads the constant set here
    // instead.
    gl_.DisableVertexAttribArray(kNormal);
    gl_.VertexAttrib4f(kNormal, 0, 0, -1, 0);
}

// Uploads the whole list once and then draws its commands in order. The caller has set the target
// and view; the depth test follows the view's `depthTestUI`.
void GlDevice::DrawUI(const UIDrawList& list) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) return;
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
    // The index buffer binding is part of the vertex array object, so the object must be bound
    // first.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                   list.indices.data(), GL_STREAM_DRAW);
    SetVertexLayoutUI();
    if (view_.depthTestUI) {
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LEQUAL);
    } else {
        gl_.Disable(GL_DEPTH_TEST);
    }
    // UI is tested against the scene's depth at most and never writes its own, so elements on one
    // plane can't hide each other and painting order decides.
    gl_.DepthMask(GL_FALSE);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Commands are state changes already (the UI merged equal neighbours); only what differs
    // from the previous command is set again, as a driver pays for every change.
    const Program* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    bool first = true;
    DrawCommand last;
    for (const auto& cmd : list.commands) {
        // A skipped command doesn't become `last`, so the next one is compared with the state that
        // was really set.
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) continue;
        const Material* material = cmd.material ? cmd.material.get() : Material::DefaultUI().get();
        const Shader* shader = material->shader() ? material->shader().get() : uiShader_.get();
        Program& p = ProgramFor(shader);
        // `lastProgram` starts as null, so the first drawn command always applies its material in
        // full. A material change with the same program also needs this, since uniforms belong to
        // the program.
        if (&p != lastProgram || material != lastMaterial) {
            ApplyMaterial(p, material, cmd.texture.get());
            if (p.model >= 0) gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, identity);
            ApplyBlend(static_cast<int>(shader->source().blend));
            lastProgram = &p;
            lastMaterial = material;
        } else if (first || cmd.texture != last.texture) {
            // Only the texture differs, so it is swapped on unit 0 and the other uniforms stay.
            gl_.ActiveTexture(GL_TEXTURE0);
            gl_.BindTexture(GL_TEXTURE_2D, TextureId(cmd.texture ? cmd.texture.get() : material->mainTexture().get()));
        }
        if (first || cmd.stencilOp != last.stencilOp || cmd.stencilRef != last.stencilRef) ApplyStencil(cmd);
        if (first || cmd.scissorEnabled != last.scissorEnabled ||
            (cmd.scissorEnabled && !(cmd.scissor == last.scissor))) {
            if (cmd.scissorEnabled) {
                gl_.Enable(GL_SCISSOR_TEST);
                // GL reports an error for a negative scissor size, so an inverted clip becomes an
                // empty one that draws nothing.
                gl_.Scissor(cmd.scissor.x, cmd.scissor.y, std::max(cmd.scissor.width, 0),
                            std::max(cmd.scissor.height, 0));
            } else {
                gl_.Disable(GL_SCISSOR_TEST);
            }
        }
        // A hidden mask still has to draw to change the stencil, so only its colour writes are
        // switched off.
        if (first || cmd.colorWrite != last.colorWrite) {
            GLboolean write = cmd.colorWrite ? GL_TRUE : GL_FALSE;
            gl_.ColorMask(write, write, write, write);
        }
        // With an index buffer bound, the last argument is a byte offset: first index 6 starts at
        // 6 * 4 = 24.
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
        ++drawCalls_;
        // Only the state fields are compared later; keep the texture without copying the rest.
        last.texture = cmd.texture;
        last.stencilOp = cmd.stencilOp;
        last.stencilRef = cmd.stencilRef;
        last.scissorEnabled = cmd.scissorEnabled;
        last.scissor = cmd.scissor;
        last.colorWrite = cmd.colorWrite;
        first = false;
    }
    // DrawMesh doesn't touch the scissor, so it must be off again here or the last clip would cut
    // into the next camera's meshes.
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.StencilMask(0xFF);
    gl_.DepthMask(GL_TRUE);
}

// Draws one submesh, uploading the mesh first if it is new or its content version has changed. An
// empty mesh or a submesh index out of range draws nothing.
void GlDevice::DrawMesh(const MeshDraw& draw) {
    const Mesh* mesh = draw.mesh;
    if (!mesh || mesh->vertexCount() == 0 || draw.subMesh < 0 || draw.subMesh >= mesh->subMeshCount()) return;
    auto& gpu = meshes_[mesh->GetInstanceID()];
    if (!gpu.vbo || gpu.version != mesh->contentVersion()) {
        if (!gpu.vbo) {
            gl_.GenBuffers(1, &gpu.vbo);
            gl_.GenBuffers(1, &gpu.ibo);
        }
        const auto n = static_cast<std::size_t>(mesh->vertexCount());
        // Starts from zeros, so a mesh with fewer uvs than vertices gets (0, 0) for the rest.
        // Missing normals become (0, 0, -1) and missing colours white.
        meshScratch_.assign(n * kMeshFloats, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            float* v = &meshScratch_[i * kMeshFloats];
            const Vector3& p = mesh->vertices()[i];
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            Vector3 nrm = i < mesh->normals().size() ? mesh->normals()[i] : Vector3{0, 0, -1};
            v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
            if (i < mesh->uv().size()) v[6] = mesh->uv()[i].x, v[7] = mesh->uv()[i].y;
            Color32 c = i < mesh->colors32().size() ? mesh->colors32()[i] : Color32(255, 255, 255, 255);
            v[8] = c.r / 255.0f, v[9] = c.g / 255.0f, v[10] = c.b / 255.0f, v[11] = c.a / 255.0f;
        }
        indexScratch_.clear();
        gpu.subMeshes.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->GetTriangles(s);
            // The submeshes share one index buffer, each kept as a start and a count: submeshes of
            // 6 and 3 indices become (0, 6) and (6, 3).
            gpu.subMeshes.emplace_back(static_cast<std::uint32_t>(indexScratch_.size()),
                                       static_cast<std::uint32_t>(tris.size()));
            for (int idx : tris) indexScratch_.push_back(static_cast<std::uint32_t>(idx));
        }
        gl_.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch_.size() * sizeof(float)),
                       meshScratch_.data(), GL_STATIC_DRAW);
        // Bound before the index buffer, whose binding would otherwise be recorded in whichever
        // vertex array object is current.
        gl_.BindVertexArray(vao_);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                       indexScratch_.data(), GL_STATIC_DRAW);
        gpu.version = mesh->contentVersion();
    }
    auto [first, count] = gpu.subMeshes[static_cast<std::size_t>(draw.subMesh)];
    if (count == 0) return;

    const Material* material = draw.material;
    // The draw's own shader, used for camera replacement, comes before the material's, and the
    // unlit shader is the last resort. The material still supplies the values even when its shader
    // is replaced.
    const Shader* shader = draw.shader                      ? draw.shader
                           : material && material->shader() ? material->shader().get()
                                                            : unlitShader_.get();
    Program& p = ProgramFor(shader);
    ApplyMaterial(p, material, nullptr);
    float model[16];
    ToColumnMajor(draw.model, model);
    if (p.model >= 0) gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, model);
    const auto& src = shader->source();
    ApplyBlend(static_cast<int>(src.blend));
    if (src.depthTest) {
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LEQUAL);
    } else {
        gl_.Disable(GL_DEPTH_TEST);
    }
    // Unlike UI, meshes take depth testing and writing from the shader, so a transparent one can
    // be tested against the scene without hiding what is drawn behind it later.
    gl_.DepthMask(src.depthWrite ? GL_TRUE : GL_FALSE);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    const GLsizei stride = kMeshFloats * sizeof(float);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_.EnableVertexAttribArray(kNormal);
    // Offsets follow the interleaved layout of 12 floats: position at 0, normal at 3, uv at 6 and
    // colour at 8.
    gl_.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(kUV0);
    gl_.VertexAttribPointer(kUV0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    gl_.EnableVertexAttribArray(kColor);
    gl_.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    gl_.DisableVertexAttribArray(kUV1);
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_DEPTH_TEST);
    ++drawCalls_;
}

// Draws `source` over the whole of `dest`, or of the frame when `dest` is null, using the
// material's shader or a plain copy. The destination stays bound afterwards, while the view is put
// back. A null source falls back to the material's main texture, then to white.
void GlDevice::Blit(const Texture* source, RenderTexture* dest, const Material* material) {
    SetTarget(dest);
    const Shader* shader = material && material->shader() ? material->shader().get() : blitShader_.get();
    Program& p = ProgramFor(shader);
    ViewState saved = view_;
    float savedViewProj[16];
    // The quad is already in clip space, so the combined matrix is the identity for this draw.
    // ApplyMaterial reads it from `viewProj_`, which is why the member is swapped and not just a
    // uniform set.
    std::memcpy(savedViewProj, viewProj_, sizeof(viewProj_));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(viewProj_, identity, sizeof(identity));
    // The source is the main texture whatever the material holds.
    ApplyMaterial(p, material, source);
    if (p.model >= 0) gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, identity);
    ApplyBlend(static_cast<int>(shader->source().blend));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl_.EnableVertexAttribArray(kUV0);
    gl_.VertexAttribPointer(kUV0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    // The quad holds only position and uv, so colour and normal come from constants; white leaves
    // the texture's colours unchanged when a shader multiplies by it.
    gl_.DisableVertexAttribArray(kColor);
    gl_.VertexAttrib4f(kColor, 1, 1, 1, 1);
    gl_.DisableVertexAttribArray(kUV1);
    gl_.DisableVertexAttribArray(kNormal);
    gl_.VertexAttrib4f(kNormal, 0, 0, -1, 0);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    gl_.DepthMask(GL_TRUE);
    ++drawCalls_;
    view_ = saved;
    std::memcpy(viewProj_, savedViewProj, sizeof(viewProj_));
}

// Copies the frame target into `out`, bottom row first as GL stores it. False before a frame
// exists or when GL reports an error. The read goes through the bound frame buffer, so `bound_` is
// updated to match.
bool GlDevice::ReadPixels(std::vector<Color32>& out, int& width, int& height) {
    if (!frame_.fbo) return false;
    width = frame_.width;
    height = frame_.height;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    gl_.BindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    bound_ = &frame_;
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return gl_.GetError() == GL_NO_ERROR;
}

bool GlDevice::ReadPixels(const RenderTexture& texture, std::vector<Color32>& out) {
    Target& t = RenderTarget(texture);
    // Sized by the GL target and not by the texture, because the target is smaller when the
    // texture exceeds the device limit.
    out.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height));
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    bound_ = &t;
    gl_.ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return gl_.GetError() == GL_NO_ERROR;
}

// Copies the frame to the window's own frame buffer, which is number 0, stretching it if the sizes
// differ. Equal sizes use nearest sampling for an exact copy. The scissor test would also cut a
// blit, so it is turned off first.
void GlDevice::PresentToWindow(int windowWidth, int windowHeight) {
    if (!frame_.fbo) return;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.BlitFramebuffer(0, 0, frame_.width, frame_.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                        frame_.width == windowWidth && frame_.height == windowHeight ? GL_NEAREST : GL_LINEAR);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    bound_ = &frame_;
}

// Draws a list straight onto the window, so it doesn't become part of the frame that ReadPixels
// returns. Called after PresentToWindow, as that copy would cover it.
void GlDevice::DrawOverWindow(const UIDrawList& list, int windowWidth, int windowHeight, int screenWidth,
                              int screenHeight) {
    if (list.commands.empty() || screenWidth <= 0 || screenHeight <= 0) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(0, 0, windowWidth, windowHeight);
    const ViewState saved = view_;
    ViewState v;
    // The projection is built from the screen size while the viewport has the window's, so GL
    // stretches the positions. Scissors bypass the projection and are scaled by hand below.
    v.projection.m[0][0] = 2.0f / static_cast<float>(screenWidth);
    v.projection.m[1][1] = 2.0f / static_cast<float>(screenHeight);
    v.projection.m[2][2] = 0.0f;
    v.projection.m[0][3] = -1.0f;
    v.projection.m[1][3] = -1.0f;
    SetView(v);
    if (windowWidth == screenWidth && windowHeight == screenHeight) {
        DrawUI(list);
    } else {
        // Scissors are in screen pixels; the window may be scaled from them.
        UIDrawList scaled = list;
        // For a window of 1200 and a screen of 800, sx is 1.5: a clip at x = 10 with width 33
        // becomes x = 15 and width 49.5 + 0.5 = 50.
        const float sx = static_cast<float>(windowWidth) / static_cast<float>(screenWidth);
        const float sy = static_cast<float>(windowHeight) / static_cast<float>(screenHeight);
        for (auto& c : scaled.commands)
            c.scissor = {static_cast<int>(static_cast<float>(c.scissor.x) * sx),
                         static_cast<int>(static_cast<float>(c.scissor.y) * sy),
                         static_cast<int>(static_cast<float>(c.scissor.width) * sx + 0.5f),
                         static_cast<int>(static_cast<float>(c.scissor.height) * sy + 0.5f)};
        DrawUI(scaled);
    }
    // Puts back the view, the frame binding and the viewport, so later calls find the state the
    // mirrors describe.
    SetView(saved);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    bound_ = &frame_;
    gl_.Viewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

}  // namespace engine
