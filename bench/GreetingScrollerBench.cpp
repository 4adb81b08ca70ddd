// The greeting scroller's part of a frame, drawn in a headless 1920 x 1080 context with all thirteen
// lines on the screen, for the designed lines, for thirteen of the longest lines the greeting file may
// hold, and for thirteen lines a hundred times longer (drawn directly: the file reader refuses them).
// Every character is drawn in every frame, seen or not, so the time grows with the lines' length.
// Prints the median and the spread of the frames' times, each up to glFinish.
// Usage: greeting_scroller_bench [frames]
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "app/GreetingLines.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kShowMs = 150000;  // inside the scroller's window
constexpr float kAllLinesShown = 800;  // ScrollOffset: line 0 at y 800, line 12 at y 80

// The lines a file of thirteen lines of `length` characters each (ordinary text with accents) is read as.
app::GreetingLineSet LinesOf(size_t length) {
  const char* const words[] = {"Feliz ", "Navidad ", "y ", "un ", "Pr\xC3\xB3spero ", "A\xC3\xB1o ", "Nuevo! "};
  std::string text;
  for (size_t l = 0; l < app::kGreetingLineCount; ++l) {
    size_t characters = 0;
    for (size_t w = l; characters < length; ++w)
      for (const char* c = words[w % std::size(words)]; *c && characters < length; ++characters) {
        text += *c++;
        while ((uint8_t(*c) & 0xC0) == 0x80) text += *c++;
      }
    text += "\n";
  }
  const app::GreetingLinesRead read = app::ConvertGreetingLines(text);
  if (!read.Ok) {
    std::fprintf(stderr, "the reader refuses lines of %zu characters: %s\n", length, read.Error.c_str());
    std::exit(1);
  }
  return read.Lines;
}

struct Figures {
  std::vector<double> Frames;  // ms
  double Median() const {
    std::vector<double> sorted = Frames;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Min() const { return *std::min_element(Frames.begin(), Frames.end()); }
  double Max() const { return *std::max_element(Frames.begin(), Frames.end()); }
};

Figures Measure(app::ShowState& show, const app::GreetingLineSet& lines, int frames) {
  show.GreetingLines = lines;
  Figures figures;
  const platform::Rect desktop{0, 0, kWidth, kHeight};
  for (int frame = 0; frame < frames; ++frame) {
    show.ScrollOffset = kAllLinesShown;
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    app::DrawGreetingScroller(show, kShowMs + float(frame) * 16, desktop);
    glFinish();
    const auto took = std::chrono::steady_clock::now() - start;
    figures.Frames.push_back(std::chrono::duration<double, std::milli>(took).count());
  }
  return figures;
}

size_t Characters(const app::GreetingLineSet& lines) {
  size_t count = 0;
  for (const std::string& line : lines) count += line.size();
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  GlTestContext gl(kWidth, kHeight);
  app::ShowState show;
  show.TextFont = std::make_unique<font::TFuente>();
  if (show.TextFont->ListBase == 0) {
    std::fprintf(stderr, "no glyphs: the font was not found\n");
    return 1;
  }

  app::GreetingLineSet tooLong;
  const app::GreetingLineSet longest = LinesOf(app::kMaxGreetingLineCharacters);
  for (size_t l = 0; l < app::kGreetingLineCount; ++l)
    for (int i = 0; i < 100; ++i) tooLong[l] += longest[l];

  std::printf("greeting scroller at %d x %d, 13 lines on the screen, %d frames each\n", kWidth, kHeight, frames);
  const struct {
    const char* name;
    app::GreetingLineSet lines;
  } cases[] = {
      {"designed lines", app::DesignedGreetingLines()},
      {"longest accepted lines", longest},
      {"100 x longer (refused)", tooLong},
  };
  for (const auto& c : cases) {
    Measure(show, c.lines, 2);  // warm-up
    const Figures f = Measure(show, c.lines, c.lines[0].size() > 10 * app::kMaxGreetingLineCharacters ? 5 : frames);
    std::printf("%-24s %8zu characters  median %8.2f ms  (min %.2f, max %.2f)\n", c.name, Characters(c.lines),
                f.Median(), f.Min(), f.Max());
  }
  return 0;
}
