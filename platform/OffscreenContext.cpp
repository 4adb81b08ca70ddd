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

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // The window asks for 32-bit depth first and takes 24 when that is all there is; so does this.
  for (const auto& [format, bits] : {std::pair{GL_DEPTH_COMPONENT32, 32}, std::pair{GL_DEPTH_COMPONENT24, 24}}) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    if (glGetError() != GL_NO_ERROR) continue;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      depthBits_ = bits;
      break;
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (depthBits_ == 0) {
    error = "no complete " + std::to_string(width_) + "x" + std::to_string(height_) +
            " framebuffer with a depth buffer (the size may exceed what the OpenGL driver renders)";
    return false;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, width_, height_);

  glGenBuffers(2, pixelBuffers_);
  for (unsigned buffer : pixelBuffers_) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(FrameBytes()), nullptr, GL_STREAM_READ);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    error = "no memory for the read-back of a " + std::to_string(width_) + "x" + std::to_string(height_) + " picture";
    return false;
  }
  return true;
}

OffscreenContext::~OffscreenContext() {
  if (!context_) return;
  if (eglGetCurrentContext() == context_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteBuffers(2, pixelBuffers_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &framebuffer_);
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

// RGBA rows are whole multiples of 4 bytes, so any pack alignment gives rows without gaps.
void OffscreenContext::BeginReadBack() {
  assert(openReads_ < 2 && "finish a read-back before beginning a third");
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[nextRead_]);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  nextRead_ = 1 - nextRead_;
  ++openReads_;
}

bool OffscreenContext::FinishReadBack(uint8_t* rgba) {
  assert(openReads_ > 0 && "FinishReadBack needs a BeginReadBack before it");
  const int oldest = openReads_ == 2 ? nextRead_ : 1 - nextRead_;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[oldest]);
  const void* mapped = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
  if (mapped) std::memcpy(rgba, mapped, FrameBytes());
  const bool intact = mapped && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  --openReads_;
  return intact;
}

}  // namespace platform
