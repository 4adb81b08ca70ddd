// The loaders' failure paths and the routing by name: no texture is built, so no GL context is needed.
#include <gtest/gtest.h>

#include <vector>

#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/PixelBuffer.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "textures/TextureLoader.h"

using textures::PixelBuffer;
using textures::TextureError;
using textures::TextureCheck;
using textures::CheckTextureFile;
using textures::TextureKind;
using textures::LoadTextureFile;

// Exactly four trailing characters are compared, so "x.jpeg" is judged by "jpeg" and fails, ".jp"
// is too short, and ".JPG" alone passes. In "x.\xCApg" the byte 0xCA is 'J' (0x4A) with the high
// bit set: case folding that drops or mishandles that bit would wrongly match it.
TEST(TextureKind, RoutesByTheLastFourCharactersIgnoringAsciiCase) {
  struct Case {
    const char* name;
    const char* ending;  // the kind's, or nullptr for none
  } cases[] = {
      {"a.Jpg", ".JPG"}, {"A.JPG", ".JPG"},   {"fotos/x.bmp.jpg", ".JPG"}, {"t.bmp", ".BMP"},
      {"T.TGA", ".TGA"}, {"x.jpeg", nullptr}, {"jpg", nullptr},            {".jp", nullptr},
      {"", nullptr},     {".JPG", ".JPG"},    {"x.jpg ", nullptr},         {"x.\xCApg", nullptr},
  };
  for (const Case& c : cases) {
    const textures::TextureKind* kind = textures::TextureKindOf(c.name);
    if (!c.ending) {
      EXPECT_EQ(kind, nullptr) << c.name;
    } else {
      ASSERT_NE(kind, nullptr) << c.name;
      EXPECT_STREQ(kind->Ending, c.ending) << c.name;
    }
  }
  EXPECT_EQ(textures::TextureEndingsText(), ".bmp, .jpg or .tga");
}

TEST(TextureLoader, FailedLoadsShowTheirBoxAndKeepTheVariable) {
  TempDir dir;
  // Too few pixel bytes follow the BMP headers, so this case fails while reading data, unlike
  // none.bmp, which fails at opening.
  const std::string shortBmp = dir.Write("short.bmp", MakeBmp({}, Ramp(10)));
  const std::string text = dir.Write("text.Jpg", "hello");
  struct Case {
    std::string name, text, caption;
  } cases[] = {
      {shortBmp, "Error reading bitmap data", "BMP Unit"},
      {dir.File("none.bmp"), "Error opening " + dir.File("none.bmp"), "BMP Unit"},
      {text, "Couldn't load JPG - \"" + text + "\"", "BMP Unit"},
      {dir.File("x.bmp.JPG"), "Couldn't load JPG - \"" + dir.File("x.bmp.JPG") + "\"", "BMP Unit"},
      {dir.File("none.tga"), "File not found  - " + dir.File("none.tga"), "TGA Texture"},
  };
  for (const Case& c : cases) {
    // Constructed anew for each case, so the count of one below covers this load alone.
    MessageBoxCapture boxes;
    // An arbitrary non-zero value: a loader that cleared or replaced the variable before failing
    // would be noticed.
    GLuint texture = 1234;
    LoadTextureFile(c.name, texture);
    EXPECT_EQ(texture, 1234u) << c.name;
    ASSERT_EQ(boxes.Boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Text, c.text);
    EXPECT_EQ(boxes.Boxes[0].Caption, c.caption);
    EXPECT_EQ(boxes.Boxes[0].Icon, platform::MessageIcon::None);
  }
}

TEST(TextureLoader, OtherEndingsRunNoLoaderAndShowNothing) {
  TempDir dir;
  // A valid JPEG, so its ending is the only reason it isn't loaded.
  const std::string jpeg = dir.Write("photo.jpeg", EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100).data(), 100));
  MessageBoxCapture boxes;
  GLuint texture = 77;
  for (const std::string& name : {jpeg, std::string("jpg"), std::string("a.b"), dir.File("x.png")}) LoadTextureFile(name, texture);
  EXPECT_EQ(texture, 77u);
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(TextureLoader, ExceptionsPassThrough) {
  TempDir dir;
  // Five bytes can't hold the 18-byte TGA header. That raises an exception instead of returning a
  // failure, so the loader shows no box and the caller has to catch it.
  const std::string stub = dir.Write("stub.tga", Bytes(5, 0));
  MessageBoxCapture boxes;
  GLuint texture = 5;
  EXPECT_THROW(LoadTextureFile(stub, texture), TextureError);
  EXPECT_EQ(texture, 5u);
  EXPECT_TRUE(boxes.Boxes.empty());
}
