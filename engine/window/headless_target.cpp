/*
 * Makes an OpenGL context without a window or surface and puts a GL device on it. Create goes from
 * display to context to device, and a failure at any step returns null; the half-built target then
 * cleans up through its destructor. The device has to go before the context it draws with.
 */
#include "engine/window/headless_target.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl/gl_device.h"

namespace engine {

struct HeadlessTarget::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Undoes whatever part of the setup was reached. The context is released from the thread
    // first, as EGL puts off destroying one that is still current.
    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
};

HeadlessTarget::HeadlessTarget() : egl_(std::make_unique<Egl>()) {}

HeadlessTarget::~HeadlessTarget() {
    // The device frees its GL objects while the context is still current.
    device_.reset();
    egl_.reset();
}

RenderDevice& HeadlessTarget::device() { return *device_; }

std::unique_ptr<HeadlessTarget> HeadlessTarget::Create(std::string& error) {
    std::unique_ptr<HeadlessTarget> target(new HeadlessTarget());
    auto& egl = *target->egl_;
    egl.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (egl.display == EGL_NO_DISPLAY) {
        error = "EGL: no surfaceless display (Mesa's EGL is needed)";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(egl.display, &major, &minor)) {
        // Marks the display as unusable, so the destructor does not try to release or terminate a
        // display that was not initialised.
        egl.display = EGL_NO_DISPLAY;
        error = "EGL: cannot initialise the surfaceless display";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL: desktop OpenGL is not available";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // No matching config is not an error here: creation goes on with a null config, and the
    // context call decides whether the driver accepts that.
    if (!eglChooseConfig(egl.display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (egl.context == EGL_NO_CONTEXT) {
        error = "EGL: cannot create an OpenGL 3.3 core context";
        return nullptr;
    }
    if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
        error = "EGL: cannot make the context current without a surface";
        return nullptr;
    }
    auto lookup = [](const char* name) -> void* { return reinterpret_cast<void*>(eglGetProcAddress(name)); };
    target->device_ = GlDevice::Create(lookup, error);
    // The error text was passed to GlDevice::Create, so it is not set again here.
    if (!target->device_) return nullptr;
    return target;
}

}  // namespace engine
