// UglContext, the rendering context and view unit: the link between the main window and OpenGL (pixel
// format and context, the base drawing state, the viewport with the perspective projection and the fixed
// camera, the buffer swap, and the teardown).
#pragma once
#include <cstdint>

#include "platform/Window.h"

namespace glcontext {

// The window whose surface the show draws on (null until CreateRenderContext) and whether a rendering
// context exists and is current.
extern platform::Window* WindowDC;
extern bool RenderContext;

// Creates the context on the window and makes it current, then sets the base state. Without a usable
// pixel format it shows "Error setting pixel format." (caption "SetPixelFormat") and returns false;
// drawing calls then change nothing, as no context is current.
bool CreateRenderContext(platform::Window& window);

// Black clear colour, smooth shading, clear depth 1, depth test on with GL_LEQUAL, nicest perspective.
void ApplyBaseGLState();

// Width / Height as a 32-bit float, or 1.0 when either is 0 or less (nothing is divided then).
float AspectRatio(int32_t width, int32_t height);

// Viewport (0, 0, width, height) as given, 45-degree perspective from 1 to 300, then the camera.
void SetupViewport(int32_t width, int32_t height);

// Modelview := look-at from (0, 20, 120) to (0, 30, 0) with up (0, 1, 0); modelview stays selected.
void PlaceCamera();

void PresentFrame();

// No context current, the context deleted (with every texture and list of the show), window let go.
void DestroyRenderContext();

}  // namespace glcontext
