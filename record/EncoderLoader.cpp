// record::Encoder in the show: the encoder in the module darorad-encoder, loaded at the first recording
// from the program's own folder, else from lib/games/darorad beside that folder (the Debian package puts
// the programs in /usr/games, the module in /usr/lib/games/darorad). A start without --record never loads
// it, nor the FFmpeg libraries it needs.
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/ExecutablePath.h"
#include "platform/SharedModule.h"
#include "platform/Utf8Path.h"
#include "record/Encoder.h"
#include "record/EncoderModule.h"

namespace record {
namespace {

// The places the module is looked for, in order; none when the program's folder is unknown.
std::vector<std::string> ModulePlaces() {
  const std::string folder = platform::ExecutableDirectory();
  if (folder.empty()) return {};
  const std::filesystem::path dir = platform::PathFromUtf8(folder);
  const std::string file = platform::SharedModuleFileName(kEncoderModuleName);
  return {platform::Utf8FromPath(dir / file),
          platform::Utf8FromPath(dir.parent_path() / "lib" / "games" / "darorad" / file)};
}

// The module's table, or nullptr with error saying why.
const EncoderModuleTable* LoadTable(std::string& error) {
  const std::vector<std::string> places = ModulePlaces();
  if (places.empty()) {
    error = "the program's own folder is unknown";
    return nullptr;
  }
  for (const std::string& place : places) {
    std::error_code missing;
    if (!std::filesystem::exists(platform::PathFromUtf8(place), missing)) continue;
    std::string why;
    void* entry = platform::LoadSharedModuleSymbol(place, kEncoderModuleEntry, why);
    if (!entry) {
      error = place + ": " + why;
      return nullptr;
    }
    const EncoderModuleTable* table = reinterpret_cast<EncoderModuleEntryFunction>(entry)();
    if (!table || table->Version != kEncoderModuleVersion || table->RateBudgetSize != sizeof(RateBudget)) {
      error = place + " belongs to another build of the program";
      return nullptr;
    }
    return table;
  }
  error = "there is none at " + places[0] + " or at " + places[1];
  return nullptr;
}

const EncoderModuleTable& Table() {
  static std::string error;
  static const EncoderModuleTable* const table = LoadTable(error);
  if (!table)
    throw RecordError("cannot record: the encoder module " + platform::SharedModuleFileName(kEncoderModuleName) +
                      " cannot be loaded: " + error);
  return *table;
}

// A failed call's failure, collected by the module's sink and thrown again on this side.
struct Failure {
  int Kind = 0;
  std::string Message;
};

void Collect(void* context, int kind, const char* message) {
  Failure& failure = *static_cast<Failure*>(context);
  failure.Kind = kind;
  failure.Message = message ? message : "";
}

[[noreturn]] void Throw(const Failure& failure) {
  if (failure.Kind == int(EncoderFailure::OutOfMemory)) throw std::bad_alloc();
  if (failure.Kind == int(EncoderFailure::Record)) throw RecordError(failure.Message);
  throw std::runtime_error(failure.Message);
}

}  // namespace

struct Encoder::State {
  const EncoderModuleTable* Table = nullptr;
  EncoderModuleHandle* Handle = nullptr;
};

Encoder::Encoder(const std::string& path, const std::string& shownPath, Container container, int width, int height,
                 int fps, const std::optional<RateBudget>& rates)
    : state_(std::make_unique<State>()) {
  state_->Table = &Table();
  Failure failure;
  state_->Handle = state_->Table->Open(path.c_str(), shownPath.c_str(), int(container), width, height, fps,
                                       rates ? &*rates : nullptr, Collect, &failure);
  if (!state_->Handle) Throw(failure);
}

Encoder::~Encoder() {
  if (state_->Handle) state_->Table->Close(state_->Handle);
}

void Encoder::ConvertPicture(const uint8_t* rgba, int buffer) {
  Failure failure;
  if (!state_->Table->ConvertPicture(state_->Handle, rgba, buffer, Collect, &failure)) Throw(failure);
}

void Encoder::AddConverted(int buffer) {
  Failure failure;
  if (!state_->Table->AddConverted(state_->Handle, buffer, Collect, &failure)) Throw(failure);
}

void Encoder::AddSound(const float* interleaved, size_t frames) {
  Failure failure;
  if (!state_->Table->AddSound(state_->Handle, interleaved, frames, Collect, &failure)) Throw(failure);
}

void Encoder::Finish() {
  Failure failure;
  if (!state_->Table->Finish(state_->Handle, Collect, &failure)) Throw(failure);
}

int64_t Encoder::PicturesAdded() const { return state_->Table->PicturesAdded(state_->Handle); }

}  // namespace record
