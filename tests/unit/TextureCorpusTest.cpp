// Every image of the public test suites in ../shared/corpus through the decoders: good files load with
// the size their manifest gives, files the manifest says are refused are refused, and none crashes,
// takes more than a second or allocates more than its format allows. Skipped when the folder is absent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "TestSystem.h"
#include "textures/DecodeAhead.h"
#include "textures/JpegDecoder.h"
#include "textures/TextureKind.h"

using textures::DecodeAhead;
using textures::DeclaredDecodeCost;
using textures::PixelBuffer;
using textures::DecodeResult;
using textures::TextureError;
using textures::TextureKind;

// Heap accounting for everything allocated with operator new in this program.
namespace {
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void* Allocate(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = liveBytes += int64_t(AllocatedBytes(p));
  int64_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
  return p;
}

void Release(void* p) {
  if (!p) return;
  liveBytes -= int64_t(AllocatedBytes(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() {
  if (const char* dir = std::getenv("DARORAD_CORPUS_DIR")) return dir;
  if (const char* source = std::getenv("DARORAD_SOURCE_DIR")) return fs::path(source) / ".." / "shared" / "corpus";
  return {};
}

struct Entry {
  std::string name;
  std::string why;  // the manifest's notes on what the file is and what a loader makes of it
};

std::vector<Entry> ReadManifest(const fs::path& dir) {
  std::vector<Entry> entries;
  std::ifstream in(dir / "MANIFEST.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream fieldsIn(line);
    for (std::string f; std::getline(fieldsIn, f, '\t');) fields.push_back(f);
    if (fields.size() >= 5 && textures::TextureKindOf(fields[0])) entries.push_back({fields[0], fields[4]});
  }
  return entries;
}

// What the manifest's verdict (after its last "->") expects.
struct Expectation {
  bool mustLoad = false;
  bool mustRefuse = false;
  uint32_t width = 0, height = 0;
  std::string format;   // "RGB" or "RGBA" when given
  std::string message;  // a part of the refusal message when given
};

// Reads "WxH" at the start of text into width and height; false when it is not there.
bool ReadSize(const std::string& text, uint32_t& width, uint32_t& height) {
  unsigned w = 0, h = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%ux%u%n", &w, &h, &used) != 2 || used == 0) return false;
  width = w;
  height = h;
  return true;
}

// The text after the first occurrence of marker, or "" when marker is absent.
std::string After(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

Expectation Expect(const Entry& e) {
  Expectation x;
  const std::string verdict = e.why.substr(e.why.rfind("->") == std::string::npos ? 0 : e.why.rfind("->"));
  if (verdict.find("should load") != std::string::npos) {
    x.mustLoad = true;
    std::string size = After(verdict, "should load ");
    if (size.rfind("as ", 0) == 0) size = size.substr(3);
    if (ReadSize(size, x.width, x.height)) {
      x.format = After(size, " ").rfind("RGBA", 0) == 0 ? "RGBA" : "RGB";
    } else if (ReadSize(After(e.why, "decodes "), x.width, x.height)) {
      x.format = "RGBA";
    }
    return x;
  }
  for (const char* message : {"Error reading bitmap data", "Error reading palette", "Couldn't load JPG",
                              "Only 24 and 32bit TGA supported.", "Only 24 and 32 bit TGA files supported."})
    if (verdict.find(message) != std::string::npos) {
      x.mustRefuse = true;
      x.message = message;
      return x;
    }
  x.mustRefuse = verdict.find("must reject") != std::string::npos;
  return x;
}

// The machine's limits, measured once before any decode is counted.
const textures::DecodeLimits& MachineLimits() {
  static const textures::DecodeLimits limits = textures::MachineDecodeLimits();
  return limits;
}

DecodeResult Decode(const std::string& path) {
  const textures::TextureKind* kind = textures::TextureKindOf(path);
  return kind ? kind->DecodeFile(path, MachineLimits()) : DecodeResult{};
}

// The most a decode may allocate for a file of fileSize bytes.
int64_t AllocationCap(const std::string& path, uint64_t fileSize) {
  const textures::TextureKind* kind = textures::TextureKindOf(path);
  const std::string ending = kind ? kind->Ending : "";
  if (ending == ".TGA") {
    std::ifstream in(path, std::ios::binary);
    char header[3] = {};
    in.read(header, 3);
    if (header[2] == 10) return int64_t(fileSize) * 130 + 65536;
    return int64_t(fileSize) + 65536;
  }
  if (ending == ".JPG") return int64_t(DeclaredDecodeCost(path)) + (1 << 20);
  return int64_t(fileSize) + 65536;
}

}  // namespace

TEST(TextureCorpus, EveryFileDecodesOrIsRefusedSafely) {
  const fs::path dir = CorpusDir();
  if (dir.empty() || !fs::exists(dir / "MANIFEST.txt")) GTEST_SKIP() << "no test corpus at " << dir;
  const std::vector<Entry> entries = ReadManifest(dir);
  ASSERT_GT(entries.size(), 100u);
  MachineLimits();
  int loaded = 0, refused = 0, thrown = 0;
  for (const Entry& e : entries) {
    const std::string path = (dir / e.name).string();
    SCOPED_TRACE(e.name);
    const Expectation x = Expect(e);
    const uint64_t fileSize = fs::file_size(path);
    const int64_t before = liveBytes.load();
    peakBytes = before;
    const auto start = std::chrono::steady_clock::now();
    std::optional<DecodeResult> result;
    std::string error;
    try {
      result = Decode(path);
    } catch (const TextureError& err) {
      error = err.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t allocated = peakBytes.load() - before;
    EXPECT_LT(seconds, 1.0);
    EXPECT_LE(allocated, AllocationCap(path, fileSize)) << "file of " << fileSize << " bytes";
    if (!result) {
      ++thrown;
      EXPECT_FALSE(x.mustLoad) << "threw: " << error;
      EXPECT_FALSE(error.empty());
      continue;
    }
    if (result->Ok()) {
      ++loaded;
      const PixelBuffer& img = *result->Image;
      EXPECT_FALSE(x.mustRefuse) << "loaded " << img.Width << "x" << img.Height;
      EXPECT_EQ(img.Pixels.size(), size_t(img.Width) * img.Height * img.BytesPerPixel());
      if (x.width != 0) {
        EXPECT_EQ(img.Width, x.width);
        EXPECT_EQ(img.Height, x.height);
        EXPECT_EQ(img.Format == GL_RGBA ? "RGBA" : "RGB", x.format);
      }
    } else {
      ++refused;
      EXPECT_FALSE(x.mustLoad) << "refused: " << result->Failure.Text;
      EXPECT_FALSE(result->Failure.Text.empty());
      if (!x.message.empty()) {
        EXPECT_NE(result->Failure.Text.find(x.message), std::string::npos) << result->Failure.Text;
      }
    }
  }
  RecordProperty("loaded", loaded);
  RecordProperty("refused", refused);
  RecordProperty("thrown", thrown);
  std::printf("corpus: %zu files, %d loaded, %d refused, %d exceptions\n", entries.size(), loaded, refused, thrown);
}
