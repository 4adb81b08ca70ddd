/*
 * Wraps the off-screen context, asking Mesa for software rendering before creating it and turning
 * a failure into an exception.
 */
#include "GlTestContext.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/OffscreenContext.h"
#include "TestSystem.h"

GlTestContext::GlTestContext(int width, int height) {
  SetEnvironment("LIBGL_ALWAYS_SOFTWARE", "1", false);
  std::string error;
  context_ = platform::OffscreenContext::Create(width, height, error);
  if (!context_) throw std::runtime_error(error);
}

// Defined here because the header only forward-declares OffscreenContext, which unique_ptr must
// see complete to delete.
GlTestContext::~GlTestContext() = default;

int GlTestContext::Width() const { return context_->Width(); }
int GlTestContext::Height() const { return context_->Height(); }

std::vector<uint8_t> GlTestContext::ReadPixels() const { return context_->ReadPixels(); }
