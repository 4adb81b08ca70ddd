/*
 * Feeds argument lists to ParseCommandLine and checks the action, the option values and the text
 * that come back. Accepted rows are compared field by field with an expected Options, while
 * refused rows must give a one-line reason followed by a fixed hint. The tables sit on both sides
 * of each limit, and a further test holds the help text to the same numbers as the refusals. The
 * parser is called with plain vectors, so no program is started and no file is needed.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = app::ParsedCommandLine::Action;

TEST(CommandLine, NoArgumentsIsTheDesignedShow) {
  const app::ParsedCommandLine parsed = app::ParseCommandLine({});
  EXPECT_EQ(parsed.Do, Action::Run);
  EXPECT_EQ(parsed.Values.MediaDir, "");
  EXPECT_EQ(parsed.Values.LinesFile, "");
  EXPECT_FALSE(parsed.Values.Windowed);
  EXPECT_EQ(parsed.Values.Fit, app::PhotoFit::Stretch);
  EXPECT_FALSE(parsed.Values.Record.has_value());
}

// Expected starts from a default Options, so a row also fails when its arguments disturb a
// compared field they should leave alone.
struct Accepted {
  std::vector<std::string> args;
  app::Options expected;
};

// The parser must supply 1280x720 itself when --window has no size; here the caller always spells
// the size out.
app::Options Windowed(int w, int h) {
  app::Options o;
  o.Windowed = true;
  o.WindowWidth = w;
  o.WindowHeight = h;
  return o;
}

// The default arguments are what a bare --record must yield: 1920x1080 at 60 frames per second
// with no length set.
app::Options Recording(std::string file, int w = 1920, int h = 1080, int fps = 60,
                       std::optional<double> length = std::nullopt) {
  app::Options o;
  o.Record.emplace();
  o.Record->File = std::move(file);
  o.Record->Width = w;
  o.Record->Height = h;
  o.Record->Fps = fps;
  o.Record->LengthSeconds = length;
  return o;
}

// The rows include the outermost accepted values: 1 and 16384 for window sides, 2 and 8192 for
// recorded sides, 240 frames per second and 86400 seconds. Options may come in either order, as
// --length before --record shows.
TEST(CommandLine, AcceptedValues) {
  app::Options media;
  media.MediaDir = "/tmp/my card";
  app::Options lines;
  lines.LinesFile = "saludo.txt";
  app::Options crop;
  crop.Fit = app::PhotoFit::Crop;
  const Accepted cases[] = {
      {{"--media", "/tmp/my card"}, media},
      {{"--media=/tmp/my card"}, media},
      {{"--lines", "saludo.txt"}, lines},
      {{"--window"}, Windowed(1280, 720)},
      {{"--window", "800x600"}, Windowed(800, 600)},
      {{"--window=1x16384"}, Windowed(1, 16384)},
      {{"--window", "--fit", "crop"}, [] {
         // The --window before --fit has no value: the parser must not take "--fit" as its size,
         // so 1280x720 stands and the crop still applies.
         app::Options o = Windowed(1280, 720);
         o.Fit = app::PhotoFit::Crop;
         return o;
       }()},
      {{"--fit", "crop"}, crop},
      {{"--fit", "stretch"}, app::Options{}},
      {{"--record", "card.mp4"}, Recording("card.mp4")},
      {{"--record", "card.webm", "--size", "640x360", "--fps", "25", "--length", "12.5"},
       Recording("card.webm", 640, 360, 25, 12.5)},
      {{"--length", "0.04", "--record", "a.mkv"}, Recording("a.mkv", 1920, 1080, 60, 0.04)},
      {{"--record", "a.mkv", "--size", "8192x2", "--fps", "240", "--length", "86400"},
       Recording("a.mkv", 8192, 2, 240, 86400)},
  };
  for (const Accepted& c : cases) {
    const std::string line = testing::PrintToString(c.args);
    const app::ParsedCommandLine parsed = app::ParseCommandLine(c.args);
    // A refused row ends the test here and prints the parser's reason, since its values would mean
    // nothing.
    ASSERT_EQ(parsed.Do, Action::Run) << line << ": " << parsed.Text;
    const app::Options& got = parsed.Values;
    EXPECT_EQ(got.MediaDir, c.expected.MediaDir) << line;
    EXPECT_EQ(got.LinesFile, c.expected.LinesFile) << line;
    EXPECT_EQ(got.Windowed, c.expected.Windowed) << line;
    EXPECT_EQ(got.WindowWidth, c.expected.WindowWidth) << line;
    EXPECT_EQ(got.WindowHeight, c.expected.WindowHeight) << line;
    EXPECT_EQ(got.Fit, c.expected.Fit) << line;
    // This has to be an ASSERT: the block below dereferences both optionals, and reading an empty
    // expected Record would be undefined.
    ASSERT_EQ(got.Record.has_value(), c.expected.Record.has_value()) << line;
    if (got.Record) {
      EXPECT_EQ(got.Record->File, c.expected.Record->File) << line;
      EXPECT_EQ(got.Record->Width, c.expected.Record->Width) << line;
      EXPECT_EQ(got.Record->Height, c.expected.Record->Height) << line;
      EXPECT_EQ(got.Record->Fps, c.expected.Record->Fps) << line;
      // Two empty optionals compare equal, so a recording without --length must leave the length
      // unset rather than hold a number such as 0.
      EXPECT_EQ(got.Record->LengthSeconds, c.expected.Record->LengthSeconds) << line;
    }
  }
}

// A reasonHas with quotes in it requires the reason to repeat the value as typed, down to the
// leading space in " 800x600".
struct Refused {
  std::vector<std::string> args;
  std::string reasonHas;  // a part of the one-line reason
};

// Some rows pin which rule answers. 8194x100 is even, so only the range can refuse it, while
// 321x240 is in range and fails for its odd width. 1x100 breaks both rules and must report the
// range. An empty value after "--window=" counts as given, so the following 800x600 does not
// replace it. Stray arguments are gathered into one reason, in their order.
TEST(CommandLine, RefusedWithAReasonAndAHint) {
  const Refused cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"photos"}, "photos"},
      {{"--media"}, "--media"},
      {{"--media", ""}, "--media"},
      {{"--media", "a", "--media", "b"}, "--media"},
      {{"--lines"}, "--lines"},
      {{"--window", "800"}, "\"800\""},
      {{"--window", "0x600"}, "\"0x600\""},
      {{"--window", "800x-6"}, "\"800x-6\""},
      {{"--window", "800x600x2"}, "\"800x600x2\""},
      {{"--window", "99999999999x600"}, "\"99999999999x600\""},
      {{"--window", "16385x600"}, "\"16385x600\""},
      {{"--window", " 800x600"}, "\" 800x600\""},
      {{"--fit", "zoom"}, "\"zoom\""},
      {{"--fit"}, "--fit"},
      {{"--record"}, "--record"},
      {{"--record", ""}, "--record"},
      {{"--size", "640x360"}, "--size"},
      {{"--fps", "30"}, "--fps"},
      {{"--length", "10"}, "--length"},
      {{"--record", "a.mp4", "--size", "640"}, "\"640\""},
      {{"--record", "a.mp4", "--size", ""}, "--size: \"\""},
      {{"--record", "a.mp4", "--fps", ""}, "--fps: \"\""},
      {{"--record", "a.mp4", "--fps", "0"}, "\"0\""},
      {{"--record", "a.mp4", "--fps", "-5"}, "\"-5\""},
      {{"--record", "a.mp4", "--fps", "29.97"}, "\"29.97\""},
      {{"--record", "a.mp4", "--fps", "sixty"}, "\"sixty\""},
      {{"--record", "a.mp4", "--length", "0"}, "\"0\""},
      {{"--record", "a.mp4", "--length", "-3"}, "\"-3\""},
      {{"--record", "a.mp4", "--length", "nan"}, "\"nan\""},
      {{"--record", "a.mp4", "--length", "inf"}, "\"inf\""},
      {{"--record", "a.mp4", "--length", "1e999"}, "\"1e999\""},
      {{"--record", "a.mp4", "--length", "10s"}, "\"10s\""},
      {{"--record", "a.mp4", "--length", "86400.5"}, "at most 86400"},
      {{"--record", "a.mp4", "--size", "8194x100"}, "each 2 to 8192"},
      {{"--record", "a.mp4", "--size", "1x100"}, "each 2 to 8192"},
      {{"--record", "a.mp4", "--fps", "241"}, "from 1 to 240"},
      {{"--record", "a.mp4", "--size", "321x240"}, "even width and height"},
      {{"--record", "a.avi"}, ".mp4"},
      {{"--record", "a.mp4", "--window"}, "--window"},
      {{"--window", "800x600", "--record", "a.mp4"}, "--window"},
      {{"--window", ""}, "--window: \"\""},
      {{"--window="}, "--window: \"\""},
      {{"--window=", "800x600"}, "--window: \"\""},
      {{"one", "two", "three"}, "not expected: one two three"},
      {{"--media", "m", "photos", "--bogus"}, "not expected: photos --bogus"},
  };
  for (const Refused& c : cases) {
    const std::string line = testing::PrintToString(c.args);
    const app::ParsedCommandLine parsed = app::ParseCommandLine(c.args);
    ASSERT_EQ(parsed.Do, Action::Refuse) << line;
    // Splitting at the first newline proves the reason is one line: a second newline inside it
    // would end up in the hint and fail the exact comparison below.
    const size_t newline = parsed.Text.find('\n');
    ASSERT_NE(newline, std::string::npos) << line << ": " << parsed.Text;
    const std::string reason = parsed.Text.substr(0, newline);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(reason.rfind("darorad: ", 0), 0u) << line << ": " << reason;
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << line << ": " << reason;
    EXPECT_EQ(parsed.Text.substr(newline + 1), "Run 'darorad --help' to see the options.") << line;
  }
}

// The recording limits are built from the record constants, so changing a constant without the
// help or the refusal following it fails here. The window limit is written out as 16384 and has to
// be edited by hand.
TEST(CommandLine, TheHelpStatesTheLimitsTheRefusalsUse) {
  const std::string help = app::ParseCommandLine({"--help"}).Text;
  const std::string sides = std::to_string(record::kMinSide) + " to " + std::to_string(record::kMaxSide);
  const std::string fps = "1 to " + std::to_string(record::kMaxFps);
  // The cast drops the decimals that std::to_string prints for a floating-point value, giving "at
  // most 86400".
  const std::string length = "at most " + std::to_string(int(record::kMaxLengthSeconds));
  for (const std::string& limit : {sides, fps, length}) EXPECT_NE(help.find(limit), std::string::npos) << limit;
  EXPECT_NE(app::ParseCommandLine({"--record", "a.mkv", "--size", "1x1"}).Text.find(sides), std::string::npos);
  EXPECT_NE(app::ParseCommandLine({"--record", "a.mkv", "--fps", "9999"}).Text.find(fps), std::string::npos);
  EXPECT_NE(app::ParseCommandLine({"--record", "a.mkv", "--length", "1e6"}).Text.find(length), std::string::npos);
  EXPECT_NE(help.find("each side 1 to 16384"), std::string::npos);
  EXPECT_NE(app::ParseCommandLine({"--window", "16385x600"}).Text.find("each 1 to 16384"), std::string::npos);
  // Searching for the character finds a zero byte anywhere in the string, where a C string search
  // would stop at it.
  EXPECT_EQ(help.find('\0'), std::string::npos) << "the marker of a --window without a value is shown";
}

TEST(CommandLine, HelpAndVersion) {
  // The --help after --window must be read as an option of its own, not as a window size.
  const app::ParsedCommandLine help = app::ParseCommandLine({"--window", "--help"});
  EXPECT_EQ(help.Do, Action::Help);
  for (const char* option : {"--media", "--lines", "--window", "--fit", "--record", "--size", "--fps", "--length",
                             "--version"})
    EXPECT_NE(help.Text.find(option), std::string::npos) << option;

  const app::ParsedCommandLine version = app::ParseCommandLine({"--version"});
  EXPECT_EQ(version.Do, Action::Version);
  EXPECT_EQ(version.Text, std::string("darorad ") + app::ProgramVersion() + "\n");
  // Without this, an empty version would still satisfy the comparison above, as both sides use
  // ProgramVersion.
  EXPECT_NE(std::string(app::ProgramVersion()), "");
}

}  // namespace
