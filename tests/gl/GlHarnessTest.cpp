#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "GlTestContext.h"

TEST(GlHarness, CompatibilityContextClearsAndReadsBack) {
  GlTestContext gl(8, 4);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);  // immediate mode exists: this is a compatibility context
  glColor3f(0, 1, 0);
  glVertex2f(-1, -1); glVertex2f(0, -1); glVertex2f(0, 1); glVertex2f(-1, 1);
  glEnd();
  const auto px = gl.ReadPixels();
  EXPECT_EQ(px[0], 0); EXPECT_EQ(px[1], 255);            // left half green
  EXPECT_EQ(px[7 * 4 + 0], 255); EXPECT_EQ(px[7 * 4 + 1], 0);  // right half red
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
