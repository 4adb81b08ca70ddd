#include "platform/OffscreenContext.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Mesa's surfaceless display, else the first EGL device's (a vendor EGL that offers no surfaceless
// platform); EGL_NO_DISPLAY when neither initialises.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;

  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (!queryDevices) return EGL_NO_DISPLAY;
  EGLDeviceEXT device = nullptr;
  EGLint devices = 0;
  if (!queryDevices(1, &device, &devices) || devices < 1) return EGL_NO_DISPLAY;
  display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

// A desktop OpenGL context. Asking for no version gets version 1.0 or later in the compatibility profile,
// so the fixed-function pipeline and immediate mode are there. Without EGL_KHR_no_config_context the
// first configuration that renders desktop OpenGL is taken (no surface is ever made from it).
EGLContext CreateDesktopContext(EGLDisplay display) {
  if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  EGLConfig config = EGL_NO_CONFIG_KHR;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_no_config_context")) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint configs = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &configs) || configs < 1) return EGL_NO_CONTEXT;
  }
  return eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error) {
  assert(width > 0 && height > 0 && "an off-screen framebuffer needs a positive size");
  std::unique_ptr<OffscreenContext> context(new OffscreenContext(width, height));
  if (!context->Init(error)) return nullptr;
  return context;
}

bool OffscreenContext::Init(std::string& error) {
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    error = "no off-screen OpenGL display (EGL surfaceless or device platform)";
    return false;
  }
  display_ = display;
  EGLContext context = CreateDesktopContext(display);
  if (context == EGL_NO_CONTEXT) {
    error = "EGL cannot create a desktop OpenGL context";
    return false;
  }
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "cannot make the off-screen OpenGL context current";
    return false;
  }

  // Two framebuffers that take turns (see BeginReadBack), each with a colour buffer of its own and both
  // with the one depth buffer: each picture clears its depth before it is drawn.
  glGenRenderbuffers(1, &depth_);
  for (auto [framebuffer, colour] : {std::pair{&spareFramebuffer_, &spareColour_}, std::pair{&framebuffer_, &colour_}}) {
    glGenRenderbuffers(1, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, *colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenFramebuffers(1, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *colour);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // The window asks for 32-bit depth first and takes 24 when that is all there is; so does this.
  bool complete = false;
  for (const auto& [format, bits] : {std::pair{GL_DEPTH_COMPONENT32, 32}, std::pair{GL_DEPTH_COMPONENT24, 24}}) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    if (glGetError() != GL_NO_ERROR) continue;
    complete = true;
    for (unsigned framebuffer : {spareFramebuffer_, framebuffer_}) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
      complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (complete) {
      depthBits_ = bits;
      break;
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!complete) {
    error = "no complete " + std::to_string(width_) + "x" + std::to_string(height_) +
            " framebuffer with a depth buffer (the size may exceed what the OpenGL driver renders)";
    return false;
  }
  // framebuffer_, bound last, is drawn into first.
  glViewport(0, 0, width_, height_);
  return true;
}

OffscreenContext::~OffscreenContext() {
  if (!context_) return;
  if (eglGetCurrentContext() == context_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const unsigned framebuffers[] = {framebuffer_, spareFramebuffer_}, colours[] = {colour_, spareColour_};
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(2, colours);
    glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display_, context_);
}

std::vector<uint8_t> OffscreenContext::ReadPixels() const {
  std::vector<uint8_t> pixels(FrameBytes());
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  return pixels;
}

// A read-back is a synchronous glReadPixels into the caller's memory, the one copy the picture takes.
// What overlaps is the drawing: the driver finishes the picture kept aside while the next is drawn into
// the other framebuffer. (Through a pixel buffer, Mesa's software renderer copies each picture twice and
// waits for it at the copy all the same.)
void OffscreenContext::BeginReadBack() {
  assert(openReads_ < 2 && "finish a read-back before beginning a third");
  glFlush();
  std::swap(framebuffer_, spareFramebuffer_);
  std::swap(colour_, spareColour_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  ++openReads_;
}

// RGBA rows are whole multiples of 4 bytes, so any pack alignment gives rows without gaps.
bool OffscreenContext::FinishReadBack(uint8_t* rgba) {
  assert(openReads_ > 0 && "FinishReadBack needs a BeginReadBack before it");
  // With two open, the older waits in the framebuffer to be drawn into next.
  const unsigned oldest = openReads_ == 2 ? framebuffer_ : spareFramebuffer_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, oldest);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  --openReads_;
  return true;
}

}  // namespace platform
