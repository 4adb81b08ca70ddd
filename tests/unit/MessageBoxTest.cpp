#include <gtest/gtest.h>

#include "MessageBoxCapture.h"
#include "platform/MessageBox.h"

TEST(MessageBox, CaptureReceivesTextCaptionAndIcon) {
  MessageBoxCapture capture;
  platform::ShowMessageBox("No puedo", "Sound", platform::MessageIcon::Error);
  platform::ShowMessageBox("Error opening x", "BMP Unit");
  ASSERT_EQ(capture.Boxes.size(), 2u);
  EXPECT_EQ(capture.Boxes[0].Text, "No puedo");
  EXPECT_EQ(capture.Boxes[0].Caption, "Sound");
  EXPECT_EQ(capture.Boxes[0].Icon, platform::MessageIcon::Error);
  EXPECT_EQ(capture.Boxes[1].Icon, platform::MessageIcon::None);
}

TEST(MessageBox, DisplayTextKeepsUtf8AndConvertsWindows1252) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"versi\xC3\xB3n", "versi\xC3\xB3n"},            // valid UTF-8 stays
      {"versi\xF3n", "versi\xC3\xB3n"},                // Windows-1252 o-acute
      {"\x80 5", "\xE2\x82\xAC 5"},                    // euro sign
      {"a\x81" "b", "a\xEF\xBF\xBD" "b"},              // unassigned byte
      {"fotos/Jos\xC3\xA9.jpg", "fotos/Jos\xC3\xA9.jpg"},
      {"\xC3", "\xC3\x83"},                            // truncated sequence is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // encoded surrogate is not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ToDisplayText(c.in), c.out) << c.in;
}
