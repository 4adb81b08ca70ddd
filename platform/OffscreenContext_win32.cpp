/*
 * Draws into a framebuffer object inside a WGL context whose hidden window only supplies the
 * device context. Create runs Init, which goes from window to pixel format, context, driver entry
 * points, framebuffer and pixel buffers, each step needing the one before it. A failed step
 * returns at once and leaves the destructor to free what was made so far. BeginReadBack and
 * FinishReadBack then take turns on the two pixel buffers, with nextRead_ and openReads_ telling
 * which one is due.
 */
#include "platform/OffscreenContext.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Windows' opengl32 exports OpenGL 1.1 only; the framebuffer and buffer objects come from the driver
// through wglGetProcAddress once a context is current.
struct GlEntryPoints {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLDELETEBUFFERSPROC DeleteBuffers;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLMAPBUFFERPROC MapBuffer;
  PFNGLUNMAPBUFFERPROC UnmapBuffer;
};
// One table for the whole process, filled again by each Init. It starts as all null, which the
// destructor relies on to tell whether the entry points were loaded.
GlEntryPoints gl;

template <typename F>
bool Load(F& entry, const char* name) {
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
  return entry != nullptr;
}

// Stops at the first name the driver lacks, leaving the entries after it as they were.
bool LoadEntryPoints() {
  return Load(gl.GenFramebuffers, "glGenFramebuffers") && Load(gl.BindFramebuffer, "glBindFramebuffer") &&
         Load(gl.DeleteFramebuffers, "glDeleteFramebuffers") &&
         Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus") &&
         Load(gl.GenRenderbuffers, "glGenRenderbuffers") && Load(gl.BindRenderbuffer, "glBindRenderbuffer") &&
         Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers") &&
         Load(gl.RenderbufferStorage, "glRenderbufferStorage") &&
         Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer") && Load(gl.GenBuffers, "glGenBuffers") &&
         Load(gl.BindBuffer, "glBindBuffer") && Load(gl.DeleteBuffers, "glDeleteBuffers") &&
         Load(gl.BufferData, "glBufferData") && Load(gl.MapBuffer, "glMapBuffer") &&
         Load(gl.UnmapBuffer, "glUnmapBuffer");
}

const wchar_t kWindowClass[] = L"DaroradOffscreenContext";

// A hidden window of its own: WGL makes contexts only for a window's device context. The class keeps one
// device context per window, so GetDC gives the same one for the context's life.
HWND CreateHiddenWindow() {
  // The static runs the registration once per process, since registering the same class name a
  // second time would fail. A failure is kept too: the atom stays 0 and every later call returns
  // nullptr.
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass);
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// Any RGBA pixel format that draws OpenGL into a window: the pictures go to the framebuffer object.
bool SetPixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 32;
  const int format = ChoosePixelFormat(dc, &wanted);
  // The leading :: reaches the Windows function; without it the name would find this one. Windows
  // lets a window's pixel format be set only once, which a new window for each context satisfies.
  return format != 0 && ::SetPixelFormat(dc, format, &wanted);
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error) {
  assert(width > 0 && height > 0 && "an off-screen framebuffer needs a positive size");
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<OffscreenContext> context(new OffscreenContext(width, height));
  if (!context->Init(error)) return nullptr;
  return context;
}

// display_ holds the hidden window, context_ the WGL context.
bool OffscreenContext::Init(std::string& error) {
  HWND window = CreateHiddenWindow();
  if (!window) {
    error = "cannot create the off-screen OpenGL context's hidden window";
    return false;
  }
  // Stored before anything else can fail, so that the destructor destroys the window on every
  // early return; context_ is stored early for the same reason.
  display_ = window;
  HDC dc = GetDC(window);
  if (!SetPixelFormat(dc)) {
    error = "no OpenGL pixel format for the off-screen context";
    return false;
  }
  HGLRC context = wglCreateContext(dc);
  if (!context) {
    error = "WGL cannot create an OpenGL context";
    return false;
  }
  context_ = context;
  if (!wglMakeCurrent(dc, context)) {
    error = "cannot make the off-screen OpenGL context current";
    return false;
  }
  if (!LoadEntryPoints()) {
    error = "the OpenGL driver offers no framebuffer objects (Windows' own OpenGL 1.1 cannot record)";
    return false;
  }

  gl.GenFramebuffers(1, &framebuffer_);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl.GenRenderbuffers(1, &colour_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, colour_);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  gl.GenRenderbuffers(1, &depth_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  // The window asks for 32-bit depth first and takes 24 when that is all there is; so does this.
  for (const auto& [format, bits] : {std::pair{GL_DEPTH_COMPONENT32, 32}, std::pair{GL_DEPTH_COMPONENT24, 24}}) {
    // Clears errors left by earlier calls, so that the check after RenderbufferStorage sees that
    // call's result alone. If 32 bits are refused, the second pass gives the same renderbuffer
    // 24-bit storage.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.RenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    if (glGetError() != GL_NO_ERROR) continue;
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Completeness covers the colour attachment as well, so a size the driver cannot render ends
    // here with depthBits_ still 0, which is reported as the failure below.
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      depthBits_ = bits;
      break;
    }
  }
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  if (depthBits_ == 0) {
    error = "no complete " + std::to_string(width_) + "x" + std::to_string(height_) +
            " framebuffer with a depth buffer (the size may exceed what the OpenGL driver renders)";
    return false;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, width_, height_);

  gl.GenBuffers(2, pixelBuffers_);
  for (unsigned buffer : pixelBuffers_) {
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    // The null pointer reserves memory without filling it. A 1920x1080 picture takes 1920 * 1080 *
    // 4 = 8294400 bytes in each of the two buffers.
    gl.BufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(FrameBytes()), nullptr, GL_STREAM_READ);
  }
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    error = "no memory for the read-back of a " + std::to_string(width_) + "x" + std::to_string(height_) + " picture";
    return false;
  }
  return true;
}

OffscreenContext::~OffscreenContext() {
  HWND window = static_cast<HWND>(display_);
  if (context_) {
    HGLRC context = static_cast<HGLRC>(context_);
    // GL calls act on whichever context is current, so the objects are deleted by name only while
    // that is this one. Names still 0 after a partial Init are ignored by the delete calls.
    if (wglGetCurrentContext() == context && gl.BindFramebuffer) {
      gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
      gl.DeleteBuffers(2, pixelBuffers_);
      gl.DeleteRenderbuffers(1, &colour_);
      gl.DeleteRenderbuffers(1, &depth_);
      gl.DeleteFramebuffers(1, &framebuffer_);
    }
    if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
  }
  // Goes last, because the context was made on this window's device context.
  if (window) DestroyWindow(window);
}

std::vector<uint8_t> OffscreenContext::ReadPixels() const {
  std::vector<uint8_t> pixels(FrameBytes());
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // The caller's pack alignment is put back after the read, so the change does not leak into other
  // GL code. The read needs no pixel buffer bound, or the pointer would be taken as an offset into
  // it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  return pixels;
}

// RGBA rows are whole multiples of 4 bytes, so any pack alignment gives rows without gaps.
void OffscreenContext::BeginReadBack() {
  assert(openReads_ < 2 && "finish a read-back before beginning a third");
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[nextRead_]);
  // With a pack buffer bound, the null pointer means offset 0 in that buffer, and the call need
  // not wait for the pixels to arrive.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  nextRead_ = 1 - nextRead_;
  ++openReads_;
}

bool OffscreenContext::FinishReadBack(uint8_t* rgba) {
  assert(openReads_ > 0 && "FinishReadBack needs a BeginReadBack before it");
  // With two reads open, nextRead_ has come round to the older one; with one open, it is the other
  // buffer. Two begins fill 0 and 1 and leave nextRead_ at 0, so the first finish takes buffer 0
  // and the second, with one read left, takes 1 - 0 = 1.
  const int oldest = openReads_ == 2 ? nextRead_ : 1 - nextRead_;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[oldest]);
  const void* mapped = gl.MapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
  if (mapped) std::memcpy(rgba, mapped, FrameBytes());
  // Unmapping reports whether the contents were lost while mapped, so the copy can be judged only
  // afterwards. A failed map skips the unmap, and the read still counts as finished.
  const bool intact = mapped && gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  --openReads_;
  return intact;
}

}  // namespace platform
