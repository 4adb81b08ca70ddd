/*
 * Checks what happens to a message box's text between the call and the window. A MessageBoxCapture
 * made before the calls collects what ShowMessageBox is given. The conversion to UTF-8, the line
 * breaking and the encoding for the helper are called directly, mostly with tables of input and
 * expected output. A request for the helper consists of icon, caption and text in that order, each
 * with its length in front, and the decoder tells a request that is still arriving from one that
 * can never become valid.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MessageBoxCapture.h"
#include "platform/BoxHelper.h"
#include "platform/MessageBox.h"

TEST(MessageBox, CaptureReceivesTextCaptionAndIcon) {
  MessageBoxCapture capture;
  platform::ShowMessageBox("No puedo", "Sound", platform::MessageIcon::Error);
  platform::ShowMessageBox("Error opening x", "BMP Unit");
  // Stops the test on a wrong count, since the lines below index both boxes.
  ASSERT_EQ(capture.Boxes.size(), 2u);
  EXPECT_EQ(capture.Boxes[0].Text, "No puedo");
  EXPECT_EQ(capture.Boxes[0].Caption, "Sound");
  EXPECT_EQ(capture.Boxes[0].Icon, platform::MessageIcon::Error);
  // The second call passed no icon, so this checks the default.
  EXPECT_EQ(capture.Boxes[1].Icon, platform::MessageIcon::None);
}

// The input is judged as a whole: if it is valid UTF-8 it stays, otherwise its bytes are converted
// one by one. So ED A0 80 becomes three characters, i-acute, no-break space and euro sign. Byte 81
// has no character in Windows-1252 and gives U+FFFD; its literal is split because the hex escape
// would swallow the b.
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

// A separator stays at the end of its line, while a space used for a break is dropped. "Error en
// a/bb/..." breaks at the space first, because its first slash is the eleventh character. Existing
// line ends stay and start the count again. Width is counted in characters: the last case is 22
// bytes but only 11 characters.
TEST(MessageBox, LongLinesBreakAtPathSeparatorsThenSpacesThenAnywhere) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"short line\nnext", "short line\nnext"},
      {"0123456789", "0123456789"},                               // exactly the width
      {"01234567890123", "0123456789\n0123"},                     // nowhere better: after ten characters
      {"media/fotos/viaje/x.jpg", "media/\nfotos/\nviaje/\nx.jpg"},  // after the last separator that fits
      {"a/b/c/d/e/fg", "a/b/c/d/e/\nfg"},
      {"C:\\fotos\\largo.jpg", "C:\\fotos\\\nlargo.jpg"},
      {"one two three four", "one two\nthree four"},             // at a space, which goes
      {"Error en a/bb/ccccccccccccc", "Error en\na/bb/\ncccccccccc\nccc"},
      {"0123456789012\n\nab cdefghijklm", "0123456789\n012\n\nab\ncdefghijkl\nm"},
      {"\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA9",  // 11 characters
       "\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\n\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::BreakLongLines(c.in, 10), c.out) << c.in;
}

TEST(MessageBox, APathOfFourThousandCharactersBreaksIntoLinesOfTheBoxWidth) {
  std::string path = "No puedo abrir el fichero ";
  // 30 names of 131 characters with their slash, after 26 characters of text: 3956 in all. Each
  // name is longer than a short line, so some breaks fall inside names.
  for (int k = 0; k < 30; ++k) path += "/" + std::string(130, char('a' + k % 26));
  const std::string broken = platform::BreakLongLines(path);
  std::istringstream lines(broken);
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_LE(line.size(), platform::kBoxLineChars) << line;
  EXPECT_GE(count, path.size() / platform::kBoxLineChars);
  std::string joined = broken;
  // A break at a space would have dropped it, so equality also shows that the opening words were
  // not split.
  std::erase(joined, '\n');
  EXPECT_EQ(joined, path) << "only breaks at separators and inside names: nothing lost";
}

TEST(MessageBox, HelperRequestsCarryAnyBytesWhole) {
  // Holds NUL, newline, digits, colon and comma, so only the length in front can tell where a
  // field ends.
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += char(b);
  const platform::MessageBoxRequest cases[] = {
      {"", "", platform::MessageIcon::None},
      {"No puedo abrir media/fotos/a.jpg", "BMP Unit", platform::MessageIcon::Error},
      {"12:not,a,field,", "3:x,", platform::MessageIcon::None},  // looks like the request's own fields
      {everyByte + everyByte, everyByte, platform::MessageIcon::Error},
      {std::string(1 << 20, '\xC3'), "Darorad", platform::MessageIcon::None},  // longer than a pipe holds
  };
  for (const platform::MessageBoxRequest& request : cases) {
    const std::string bytes = platform::EncodeBoxRequest(request);
    platform::MessageBoxRequest read;
    // Bytes after the last field do not disturb the result. The case of 1 << 20 bytes also
    // requires kBoxRequestFieldBytes to be at least 1048576.
    ASSERT_EQ(platform::DecodeBoxRequest(bytes + "trailing", read), platform::BoxRequestRead::Complete);
    EXPECT_EQ(read.Text, request.Text);
    EXPECT_EQ(read.Caption, request.Caption);
    EXPECT_EQ(read.Icon, request.Icon);
  }
}

TEST(MessageBox, AHelperRequestCutShortIsIncompleteAndAForeignOneMalformed) {
  const std::string bytes =
      platform::EncodeBoxRequest({"No puedo", "Sound", platform::MessageIcon::Error});
  platform::MessageBoxRequest read;
  // Tries each proper prefix, the empty one included. None may count as malformed, or a reader
  // that gets the request in pieces would give up too early.
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_EQ(platform::DecodeBoxRequest(bytes.substr(0, length), read), platform::BoxRequestRead::Incomplete)
        << bytes.substr(0, length);
  // One byte over the limit. The length alone must cause the refusal: none of the field's bytes
  // follow, so waiting for them would give Incomplete.
  const std::string tooLong = std::to_string(platform::kBoxRequestFieldBytes + 1);
  const std::string malformed[] = {
      "x",                       // not a length
      ":",                       // no digits
      "-1:",                     // a sign
      "123456789",               // more digits than any allowed length
      "5:error;",                // no comma after the field
      "4:warn,0:,0:,",           // an icon the helper does not know
      "0:,3:abc,4:abcde",        // the text is longer than its length
      "0:," + tooLong + ":",     // a caption over the limit
  };
  for (const std::string& m : malformed)
    EXPECT_EQ(platform::DecodeBoxRequest(m, read), platform::BoxRequestRead::Malformed) << m;
}
