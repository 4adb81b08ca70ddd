#include "textures/JpegDecoder.h"

#include <setjmp.h>
#include <stdio.h>
// jpeglib.h needs stdio.h first.
#include <jerror.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/QuitRequest.h"
#include "platform/WorkPause.h"

namespace textures {

// libjpeg reports a fatal error by calling error_exit, which must not return. Ours longjmps back to
// Guarded(), the only place with a setjmp. Between the two there are only libjpeg's C frames and the
// step functions below, which hold nothing with a destructor; the error becomes a C++ result or
// exception only after Guarded() has returned.

namespace {

constexpr size_t kChunkSize = 65536;
constexpr int kRowsPerRead = 16;

// Why a decode ended early: the progress monitor's reasons, or the library's allocation failing.
enum class Stop { None, TooManyScans, Quit, OutOfMemory };

// Everything one decode shares with libjpeg's callbacks. Trivially destructible on purpose.
struct Session {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  jpeg_source_mgr input;
  jpeg_progress_mgr progress;
  int maxScans;
  Stop stop;
  jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
  bool created;
  ByteSource* source;
  uint64_t position;  // next byte of the source to hand to libjpeg
  JOCTET* chunk;      // kChunkSize bytes, owned by DecodeJpeg
  JOCTET endMarker[2];
  uint8_t* strip;     // kRowsPerRead output rows, owned by DecodeJpegRows
  uint32_t stripRows; // rows in strip from the last ReadStrip
  bool cmyk;
};

Session* SessionOf(j_common_ptr cinfo) { return static_cast<Session*>(cinfo->client_data); }
Session* SessionOf(j_decompress_ptr cinfo) { return static_cast<Session*>(cinfo->client_data); }

void ErrorExit(j_common_ptr cinfo) {
  Session* s = SessionOf(cinfo);
  cinfo->err->format_message(cinfo, s->message);
  if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) s->stop = Stop::OutOfMemory;
  longjmp(s->escape, 1);
}

void OutputMessage(j_common_ptr) {}

// Ends the decode with the quit request's message.
[[noreturn]] void StopForQuit(Session* s) {
  s->stop = Stop::Quit;
  std::snprintf(s->message, sizeof s->message, "decoding stopped: the program is quitting");
  longjmp(s->escape, 1);
}

// libjpeg calls this between pieces of work (an iMCU row, a marker, a batch of output rows): the decode
// waits there while work is paused, and ends soon after a quit request or once a scan beyond the limit
// starts.
void ProgressMonitor(j_common_ptr cinfo) {
  Session* s = SessionOf(cinfo);
  platform::PausePoint();
  if (platform::QuitRequested()) StopForQuit(s);
  if (s->cinfo.input_scan_number <= s->maxScans) return;
  s->stop = Stop::TooManyScans;
  std::snprintf(s->message, sizeof s->message, "more than %d scans, more than any encoder writes", s->maxScans);
  longjmp(s->escape, 1);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Also where a quit request ends the reading of the markers, which libjpeg does without progress calls.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  Session* s = SessionOf(cinfo);
  if (platform::QuitRequested()) StopForQuit(s);
  const size_t n = s->source->Read(s->position, s->chunk, kChunkSize);
  s->position += n;
  if (n == 0) {
    // The data ended early: an end-of-image marker lets libjpeg finish the picture (it warns).
    s->endMarker[0] = 0xFF;
    s->endMarker[1] = JPEG_EOI;
    cinfo->src->next_input_byte = s->endMarker;
    cinfo->src->bytes_in_buffer = 2;
    WARNMS(cinfo, JWRN_JPEG_EOF);
    return TRUE;
  }
  cinfo->src->next_input_byte = s->chunk;
  cinfo->src->bytes_in_buffer = n;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (size_t(count) <= src->bytes_in_buffer) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
    return;
  }
  SessionOf(cinfo)->position += uint64_t(count) - src->bytes_in_buffer;
  src->next_input_byte = nullptr;
  src->bytes_in_buffer = 0;
}

// Runs step; false when libjpeg raised an error, whose text is then in s->message.
bool Guarded(Session* s, void (*step)(Session*)) {
  if (setjmp(s->escape) != 0) return false;
  step(s);
  return true;
}

void ReadHeader(Session* s) {
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  s->cinfo.src = &s->input;
  jpeg_read_header(&s->cinfo, TRUE);
}

void StartDecompress(Session* s) {
  j_decompress_ptr cinfo = &s->cinfo;
  s->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = s->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 4) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
}

// The next rows, up to kRowsPerRead, into the strip one after another (top row first); each is 4 bytes
// per pixel, R, G, B, 255 or, for CMYK, the stored C, M, Y, K still to be converted.
void ReadStrip(Session* s) {
  j_decompress_ptr cinfo = &s->cinfo;
  const size_t rowBytes = size_t(cinfo->output_width) * 4;
  JSAMPROW rows[kRowsPerRead];
  uint32_t count = 0;
  for (; count < uint32_t(kRowsPerRead) && cinfo->output_scanline + count < cinfo->output_height; ++count)
    rows[count] = s->strip + count * rowBytes;
  uint32_t read = 0;
  while (read < count) read += jpeg_read_scanlines(cinfo, rows + read, JDIMENSION(count - read));
  s->stripRows = count;
}

// Adobe-style CMYK stores inverted inks (255 = no ink), so each channel is its stored value scaled by
// the stored K.
void CmykToRgb(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned k = pixels[3];
    pixels[0] = uint8_t((pixels[0] * k + 127) / 255);
    pixels[1] = uint8_t((pixels[1] * k + 127) / 255);
    pixels[2] = uint8_t((pixels[2] * k + 127) / 255);
    pixels[3] = 255;
  }
}

struct SessionDeleter {
  void operator()(Session* s) const {
    if (s->created) jpeg_destroy_decompress(&s->cinfo);
    delete s;
  }
};
using SessionPtr = std::unique_ptr<Session, SessionDeleter>;

// A session reading source through chunk (kChunkSize bytes, which must outlive it).
SessionPtr NewSession(ByteSource& source, JOCTET* chunk, int maxScans) {
  SessionPtr session(new Session{});
  Session* s = session.get();
  s->cinfo.err = jpeg_std_error(&s->errors);
  s->errors.error_exit = ErrorExit;
  s->errors.output_message = OutputMessage;
  s->cinfo.client_data = s;
  s->source = &source;
  s->chunk = chunk;
  s->input.init_source = InitSource;
  s->input.fill_input_buffer = FillInputBuffer;
  s->input.skip_input_data = SkipInputData;
  s->input.resync_to_restart = jpeg_resync_to_restart;
  s->input.term_source = TermSource;
  s->progress.progress_monitor = ProgressMonitor;
  s->maxScans = maxScans;
  return session;
}

// After the header: 8x8 blocks of all components, and what the decoder holds besides the picture (the
// coefficients of the whole picture when it comes in several scans).
uint64_t BlockCount(const jpeg_decompress_struct& cinfo) {
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return blocks;
}

// The fewest bytes a file may have for the blocks its header claims. Huffman coding spends at least a
// bit on each block of the first scan. Arithmetic coding can spend far less on a picture of one flat
// colour, but below a byte per 64 blocks nothing but such a picture fits (no photo comes near it).
uint64_t LeastPlausibleSize(const jpeg_decompress_struct& cinfo) {
  return BlockCount(cinfo) / (cinfo.arith_code ? 512 : 8);
}

uint64_t CostAfterHeader(jpeg_decompress_struct& cinfo) {
  const uint64_t coefficients = jpeg_has_multiple_scans(&cinfo) ? BlockCount(cinfo) * DCTSIZE2 * sizeof(JCOEF) : 0;
  return textures::DecodeCost(cinfo.image_width, cinfo.image_height, 4, coefficients);
}

}  // namespace

std::optional<LoadFailure> DecodeJpegRows(ByteSource& source, const std::string& fileName,
                                          const textures::DecodeLimits& limits, JpegRowSink& sink) {
  const std::string text = "Couldn't load JPG - \"" + fileName + "\"";
  const auto refused = [&](std::string reason) { return LoadFailure{text, "BMP Unit", std::move(reason)}; };
  std::vector<JOCTET> chunk(kChunkSize);
  SessionPtr session = NewSession(source, chunk.data(), limits.MaxJpegScans);
  Session* s = session.get();

  if (!Guarded(s, ReadHeader)) {
    if (s->stop == Stop::Quit) throw TextureError(s->message);
    if (s->stop == Stop::OutOfMemory) throw std::bad_alloc();
    return refused("");
  }
  const uint32_t width = s->cinfo.image_width;
  const uint32_t height = s->cinfo.image_height;
  const uint64_t cost = CostAfterHeader(s->cinfo);
  if (cost > limits.MemoryBudget) return LoadFailure{text + ": " + textures::TooLargeText(width, height, cost), "BMP Unit", ""};
  if (source.Size() < LeastPlausibleSize(s->cinfo))
    return refused("the file is far too short for a " + std::to_string(width) + "x" + std::to_string(height) + " picture");

  s->cinfo.progress = &s->progress;
  if (!Guarded(s, StartDecompress)) {
    if (s->stop == Stop::OutOfMemory) throw std::bad_alloc();
    if (s->stop == Stop::TooManyScans) return refused(s->message);
    throw TextureError(s->message);
  }
  const uint32_t outWidth = s->cinfo.output_width, outHeight = s->cinfo.output_height;
  sink.Begin(outWidth, outHeight);
  std::vector<uint8_t> strip(size_t(outWidth) * 4 * kRowsPerRead);
  s->strip = strip.data();
  for (uint32_t top = 0; top < outHeight; top += s->stripRows) {
    if (!Guarded(s, ReadStrip)) {
      if (s->stop == Stop::OutOfMemory) throw std::bad_alloc();
      if (s->stop == Stop::TooManyScans) return refused(s->message);
      throw TextureError(s->message);
    }
    if (s->cmyk) CmykToRgb(strip.data(), size_t(outWidth) * s->stripRows);
    sink.Rows(top, s->stripRows, strip.data());
  }
  return std::nullopt;
}

DecodeResult DecodeJpeg(ByteSource& source, const std::string& fileName, const textures::DecodeLimits& limits) {
  // Rows go into the picture bottom row first.
  class PictureSink : public JpegRowSink {
   public:
    void Begin(uint32_t width, uint32_t height) override {
      image.Width = width;
      image.Height = height;
      image.Format = GL_RGBA;
      image.Pixels.resize(size_t(width) * height * 4);
    }
    void Rows(uint32_t top, uint32_t count, const uint8_t* pixels) override {
      const size_t rowBytes = size_t(image.Width) * 4;
      for (uint32_t i = 0; i < count; ++i)
        std::memcpy(image.Pixels.data() + size_t(image.Height - 1 - (top + i)) * rowBytes, pixels + i * rowBytes, rowBytes);
    }
    PixelBuffer image;
  } sink;
  std::optional<LoadFailure> failure = DecodeJpegRows(source, fileName, limits, sink);
  if (failure) return DecodeResult{std::nullopt, std::move(*failure)};
  return DecodeResult{std::move(sink.image), {}};
}

DecodeResult DecodeJpegFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok)
    return DecodeResult{std::nullopt, LoadFailure{"Couldn't load JPG - \"" + fileName + "\"", "BMP Unit", file.IoError()}};
  return DecodeJpeg(file, fileName, limits);
}

std::optional<uint64_t> JpegDecodeCost(ByteSource& source) {
  std::vector<JOCTET> chunk(kChunkSize);
  SessionPtr session = NewSession(source, chunk.data(), textures::kMaxJpegScans);
  if (!Guarded(session.get(), ReadHeader)) return std::nullopt;
  return CostAfterHeader(session->cinfo);
}

}  // namespace textures
