// A 1280x720 UI frame of 2,000 elements (atlas images, filled images, 200 texts, 10 masks)
// rebuilt and drawn on the GL core path with the software rasteriser, beside the same quads drawn
// by a hand-written loop from one prebuilt buffer with one draw call, in the same run.
//   ui_frame_ratio   full rebuild + draw / the hand loop
//   ui_steady_ratio  the UI's own work (layout, meshes, batching) in an unchanged frame / in a
//                    full rebuild
//   ui_draw_calls    draw calls of the UI frame
//   ui_steady_allocs allocations per unchanged frame (UI work), frame_allocs with drawing too
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/canvas_source.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/window/headless_target.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacement of the global allocator (free() pairs with the malloc() below).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;
namespace ui = engine::ui;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Bench {
    std::unique_ptr<HeadlessTarget> target;
    GlDevice* device = nullptr;
    std::shared_ptr<Texture2D> atlas;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<ui::Graphic*> graphics;
    std::vector<CanvasBatch> batches;
    int elements = 0;
    int texts = 0, masks = 0, filled = 0;

    // Hand loop resources.
    GLuint fbo = 0, color = 0, depth = 0, vbo = 0, ibo = 0, program = 0, vao = 0;
    GLsizei indexCount = 0;
    GLint viewProj = -1, sampler = -1;
};

Bench* g_bench = nullptr;

GameObject* Element(Transform* parent, const char* name, float x, float y, float w, float h) {
    auto go = GameObject::Create(name);
    go->AddComponent<ui::RectTransform>();
    go->transform()->SetParent(parent, false);
    auto* rt = ui::AsRect(go->transform());
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_anchoredPosition({x, y});
    rt->set_sizeDelta({w, h});
    return go.get();
}

void AddImage(Bench& b, Transform* parent, float x, float y, int index, bool fill) {
    auto* go = Element(parent, fill ? "Filled" : "Icon", x, y, 22, 22);
    auto* image = go->AddComponent<ui::Image>();
    image->set_sprite(b.sprites[static_cast<std::size_t>(index) % b.sprites.size()]);
    if (fill) {
        image->set_type(ui::Image::Type::Filled);
        image->set_fillMethod(index % 2 ? ui::Image::FillMethod::Radial360 : ui::Image::FillMethod::Horizontal);
        image->set_fillAmount(0.25f + 0.5f * static_cast<float>(index % 3) / 2.0f);
        ++b.filled;
    }
    b.graphics.push_back(image);
    ++b.elements;
}

void AddText(Bench& b, Transform* parent, float x, float y, int index) {
    auto* go = Element(parent, "Label", x, y, 60, 20);
    auto* text = go->AddComponent<ui::Text>();
    text->set_fontSize(14);
    text->set_text("Item " + std::to_string(index));
    b.graphics.push_back(text);
    ++b.texts;
    ++b.elements;
}

GLuint CompileHandLoopProgram(const gl::Api& gl) {
    auto stage = [&](GLenum type, const char* src) {
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        return s;
    };
    GLuint vs = stage(GL_VERTEX_SHADER,
                      "#version 330 core\nin vec3 a_Position; in vec4 a_Color; in vec2 a_UV0; uniform mat4 u_ViewProj;"
                      "out vec4 v_Color; out vec2 v_UV; void main() { v_Color = a_Color; v_UV = a_UV0;"
                      " gl_Position = u_ViewProj * vec4(a_Position, 1.0); }");
    GLuint fs = stage(GL_FRAGMENT_SHADER,
                      "#version 330 core\nin vec4 v_Color; in vec2 v_UV; uniform sampler2D _MainTex; out vec4 o_Color;"
                      " void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }");
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.BindAttribLocation(p, 0, "a_Position");
    gl.BindAttribLocation(p, 1, "a_Color");
    gl.BindAttribLocation(p, 2, "a_UV0");
    gl.LinkProgram(p);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    return p;
}

Bench& Setup() {
    if (g_bench) return *g_bench;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) setenv("MESA_SHADER_CACHE_DIR", "/tmp/talmorex-mesa-cache", 1);
    auto* b = new Bench();
    std::string error;
    b->target = HeadlessTarget::Create(error);
    if (!b->target) {
        std::fprintf(stderr, "bench_ui_frame: %s\n", error.c_str());
        std::exit(1);
    }
    b->device = static_cast<GlDevice*>(&b->target->device());
    RenderDevice::SetCurrent(b->device);
    Player::ResetForTests();
    Screen::set_width(kWidth);
    Screen::set_height(kHeight);

    // One 256x256 atlas of sixteen 64x64 cells.
    b->atlas = std::make_shared<Texture2D>(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int cell = (y / 64) * 4 + x / 64;
            b->atlas->SetPixel(
                x, y, Color((cell % 4) / 3.0f, (cell / 4) / 3.0f, 0.6f, (x % 64 < 4 || y % 64 < 4) ? 0.5f : 1));
        }
    b->atlas->Apply();
    for (int i = 0; i < 16; ++i)
        b->sprites.push_back(Sprite::Create(
            b->atlas, Rect(static_cast<float>(i % 4) * 64, static_cast<float>(i / 4) * 64, 64, 64), {0.5f, 0.5f}));

    auto canvasObject = GameObject::Create("Canvas");
    b->roots.push_back(canvasObject);
    canvasObject->AddComponent<ui::Canvas>();
    Transform* root = canvasObject->transform();

    // Ten masked panels (a mask, 35 icons, 10 filled images, 5 labels each) along the top ...
    int index = 0;
    for (int m = 0; m < 10; ++m) {
        float px = 8 + static_cast<float>(m) * 127, py = 420;
        auto* panel = Element(root, "Panel", px, py, 120, 290);
        auto* maskImage = panel->AddComponent<ui::Image>();
        maskImage->set_sprite(b->sprites[0]);
        panel->AddComponent<ui::Mask>();
        b->graphics.push_back(maskImage);
        ++b->masks;
        ++b->elements;
        // Rows of five run past the panel's bottom edge, so the mask clips them; the labels
        // follow the icons, as a list's captions do.
        for (int i = 0; i < 45; ++i)
            AddImage(*b, panel->transform(), static_cast<float>(i % 5) * 24, 270 - static_cast<float>(i / 5) * 30,
                     index++, i % 5 == 4);
        for (int i = 0; i < 5; ++i) AddText(*b, panel->transform(), 0, 280 - static_cast<float>(i) * 60, index++);
    }
    // ... and 1,500 more elements below: rows of 50 (icons and filled images), each row of icons
    // followed by a row of 5 labels over it.
    for (int i = 0; b->elements < 2000; ++i) {
        int row = i / 55, col = i % 55;
        float y = 8 + static_cast<float>(row) * 15;
        if (col >= 50 && b->texts < 200)
            AddText(*b, root, 8 + static_cast<float>(col - 50) * 254, y, index++);
        else if (col < 50)
            AddImage(*b, root, 8 + static_cast<float>(col) * 25.4f, y, index++, col % 6 == 5);
    }

    FrameRenderer::Ensure();
    for (int i = 0; i < 3; ++i) Player::Current().Step(1.0f / 60.0f);  // shaders, atlases, layout

    // The hand loop draws the frame's own quads, copied once into one buffer.
    const gl::Api& gl = b->device->api();
    CollectCanvases(kWidth, kHeight, b->batches);
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const auto& batch : b->batches) {
        if (!batch.list) continue;
        auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), batch.list->vertices.begin(), batch.list->vertices.end());
        // Every quad the UI draws, the masks' stencil passes included, now as plain quads.
        for (const auto& cmd : batch.list->commands)
            for (std::uint32_t k = 0; k < cmd.indexCount; ++k)
                indices.push_back(base + batch.list->indices[cmd.firstIndex + k]);
    }
    b->indexCount = static_cast<GLsizei>(indices.size());
    gl.GenVertexArrays(1, &b->vao);
    gl.BindVertexArray(b->vao);
    gl.GenBuffers(1, &b->vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, b->vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.GenBuffers(1, &b->ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, uv0)));
    gl.BindVertexArray(0);

    gl.GenTextures(1, &b->color);
    gl.BindTexture(GL_TEXTURE_2D, b->color);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenRenderbuffers(1, &b->depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, b->depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    gl.GenFramebuffers(1, &b->fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, b->fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b->color, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, b->depth);
    b->program = CompileHandLoopProgram(gl);
    b->viewProj = gl.GetUniformLocation(b->program, "u_ViewProj");
    b->sampler = gl.GetUniformLocation(b->program, "_MainTex");
    g_bench = b;
    return *b;
}

void HandLoopFrame(Bench& b) {
    const gl::Api& gl = b.device->api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    gl.Viewport(0, 0, kWidth, kHeight);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.UseProgram(b.program);
    const float vp[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 0, 0, -1, -1, 0, 1};
    gl.UniformMatrix4fv(b.viewProj, 1, GL_FALSE, vp);
    gl.ActiveTexture(GL_TEXTURE0);
    // One texture for every quad (the one the device left bound): the loop pays no switches.
    gl.Uniform1i(b.sampler, 0);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.BindVertexArray(b.vao);
    gl.DrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    gl.BindVertexArray(0);
    gl.Finish();
}

void DirtyEverything(Bench& b) {
    for (auto* g : b.graphics) g->SetAllDirty();
}

// Full rebuild and draw against the hand loop, in turn within each iteration.
void BM_UiFrame(benchmark::State& state) {
    Bench& b = Setup();
    RenderDevice::SetCurrent(b.device);
    Clock::duration ours{}, hand{};
    const long uploadsBefore = b.device->textureUploads();
    for (auto _ : state) {
        auto t0 = Clock::now();
        DirtyEverything(b);
        Player::Current().Step(1.0f / 60.0f);
        b.device->Finish();
        auto t1 = Clock::now();
        HandLoopFrame(b);
        auto t2 = Clock::now();
        ours += t1 - t0;
        hand += t2 - t1;
    }
    state.counters["ui_frame_ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(hand);
    state.counters["ui_draw_calls"] = b.device->drawCalls();
    state.counters["ui_elements"] = b.elements;
    state.counters["texture_uploads"] =
        static_cast<double>(b.device->textureUploads() - uploadsBefore) / static_cast<double>(state.iterations());
    state.counters["ours_ms"] =
        std::chrono::duration<double, std::milli>(ours).count() / static_cast<double>(state.iterations());
    state.counters["hand_ms"] =
        std::chrono::duration<double, std::milli>(hand).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

// The UI's own work without drawing: a frame where nothing changed against a full rebuild.
void BM_UiSteady(benchmark::State& state) {
    Bench& b = Setup();
    RenderDevice::SetCurrent(nullptr);
    Clock::duration steady{}, full{};
    long allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long before = g_allocations.load(std::memory_order_relaxed);
        Player::Current().Step(1.0f / 60.0f);
        CollectCanvases(kWidth, kHeight, b.batches);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        auto t1 = Clock::now();
        DirtyEverything(b);
        Player::Current().Step(1.0f / 60.0f);
        CollectCanvases(kWidth, kHeight, b.batches);
        auto t2 = Clock::now();
        steady += t1 - t0;
        full += t2 - t1;
    }
    // The step after a full rebuild is measured as the steady one: let the last rebuild settle.
    state.counters["ui_steady_ratio"] = std::chrono::duration<double>(steady) / std::chrono::duration<double>(full);
    state.counters["ui_steady_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["steady_us"] =
        std::chrono::duration<double, std::micro>(steady).count() / static_cast<double>(state.iterations());
    state.counters["rebuild_us"] =
        std::chrono::duration<double, std::micro>(full).count() / static_cast<double>(state.iterations());
    RenderDevice::SetCurrent(b.device);
}
BENCHMARK(BM_UiSteady)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Drawing alone (nothing changed, so no rebuild) against the hand loop: the device's share.
void BM_UiDrawOnly(benchmark::State& state) {
    Bench& b = Setup();
    RenderDevice::SetCurrent(b.device);
    Clock::duration ours{}, hand{};
    long allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long before = g_allocations.load(std::memory_order_relaxed);
        Player::Current().Step(1.0f / 60.0f);
        b.device->Finish();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        auto t1 = Clock::now();
        HandLoopFrame(b);
        auto t2 = Clock::now();
        ours += t1 - t0;
        hand += t2 - t1;
    }
    state.counters["draw_only_ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(hand);
    // The whole steady frame, drawing included.
    state.counters["frame_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
