// The module darorad-encoder: record::Encoder behind the table of record/EncoderModule.h.
#include "record/EncoderModule.h"

#include <exception>
#include <new>
#include <optional>

#include "record/Encoder.h"

namespace record {
namespace {

// The handle is the Encoder pointer itself under an opaque type, so only a value that Open
// returned may be passed here.
Encoder* Of(EncoderModuleHandle* handle) { return reinterpret_cast<Encoder*>(handle); }

// Runs step, handing what it throws to sink; false when it threw.
template <typename Step>
bool Guarded(EncoderFailureSink sink, void* context, Step&& step) {
  // The handler for std::bad_alloc has to stand before the one for std::exception, its base class,
  // or running out of memory would be reported as Other. The sink is called inside the handler
  // because the text from what() belongs to the exception and may die with it.
  try {
    step();
    return true;
  } catch (const RecordError& e) {
    sink(context, int(EncoderFailure::Record), e.what());
  } catch (const std::bad_alloc&) {
    sink(context, int(EncoderFailure::OutOfMemory), "the memory ran out");
  } catch (const std::exception& e) {
    sink(context, int(EncoderFailure::Other), e.what());
  } catch (...) {
    sink(context, int(EncoderFailure::Other), "the encoder failed");
  }
  return false;
}

EncoderModuleHandle* Open(const char* path, const char* shownPath, int container, int width, int height, int fps,
                          const RateBudget* rates, EncoderFailureSink sink, void* context) {
  Encoder* encoder = nullptr;
  // When the constructor throws, the assignment never happens and new gives the memory back, so
  // encoder is still null and Open returns nullptr after the sink has been told.
  Guarded(sink, context, [&] {
    // The budget is copied out of *rates into the optional; a null rates becomes an empty one.
    encoder = new Encoder(path, shownPath, Container(container), width, height, fps,
                          rates ? std::optional<RateBudget>(*rates) : std::nullopt);
  });
  return reinterpret_cast<EncoderModuleHandle*>(encoder);
}

// Deleting null does nothing, so the nullptr of a failed Open may be passed too.
void Close(EncoderModuleHandle* encoder) { delete Of(encoder); }

bool ConvertPicture(EncoderModuleHandle* encoder, const uint8_t* rgba, int buffer, EncoderFailureSink sink,
                    void* context) {
  return Guarded(sink, context, [&] { Of(encoder)->ConvertPicture(rgba, buffer); });
}

bool AddConverted(EncoderModuleHandle* encoder, int buffer, EncoderFailureSink sink, void* context) {
  return Guarded(sink, context, [&] { Of(encoder)->AddConverted(buffer); });
}

bool AddSound(EncoderModuleHandle* encoder, const float* interleaved, size_t frames, EncoderFailureSink sink,
              void* context) {
  return Guarded(sink, context, [&] { Of(encoder)->AddSound(interleaved, frames); });
}

bool Finish(EncoderModuleHandle* encoder, EncoderFailureSink sink, void* context) {
  return Guarded(sink, context, [&] { Of(encoder)->Finish(); });
}

int64_t PicturesAdded(const EncoderModuleHandle* encoder) {
  return reinterpret_cast<const Encoder*>(encoder)->PicturesAdded();
}

// The entries are matched to the table's fields by position. sizeof(RateBudget) is taken as this
// module was compiled, which gives the program a size to compare with its own.
constexpr EncoderModuleTable kTable = {kEncoderModuleVersion, sizeof(RateBudget), Open, Close, ConvertPicture,
                                       AddConverted, AddSound, Finish, PicturesAdded};

}  // namespace
}  // namespace record

extern "C" const record::EncoderModuleTable* darorad_encoder_module() { return &record::kTable; }
