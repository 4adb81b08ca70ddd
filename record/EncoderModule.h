// The table through which the show reaches its encoder (record/Encoder.h) inside the module
// darorad-encoder, which it loads only when it records: the module exports one function of C linkage,
// kEncoderModuleEntry, that returns the table. Exceptions do not cross: a call that fails returns
// nullptr or false and hands its failure to a sink first. The program and the module are built together;
// Version and RateBudgetSize refuse a module of another build.
#pragma once
#include <cstddef>
#include <cstdint>

#include "record/RecordRequest.h"

namespace record {

constexpr int kEncoderModuleVersion = 1;
constexpr const char* kEncoderModuleName = "darorad-encoder";
constexpr const char* kEncoderModuleEntry = "darorad_encoder_module";

struct EncoderModuleHandle;  // an Encoder inside the module

// What a failed call caught: a RecordError, an allocation that failed, any other exception.
enum class EncoderFailure : int { Record = 1, OutOfMemory = 2, Other = 3 };

// Receives a failed call's failure (an EncoderFailure) and its message (UTF-8, valid during the call);
// context is the caller's own.
typedef void (*EncoderFailureSink)(void* context, int failure, const char* message);

// Each function does what the Encoder member of the same name does (Open the constructor, Close the
// destructor) on the handle Open returned. rates may be nullptr (none).
struct EncoderModuleTable {
  int Version;
  size_t RateBudgetSize;
  EncoderModuleHandle* (*Open)(const char* path, const char* shownPath, int container, int width, int height,
                               int fps, const RateBudget* rates, EncoderFailureSink sink, void* context);
  void (*Close)(EncoderModuleHandle* encoder);
  bool (*ConvertPicture)(EncoderModuleHandle* encoder, const uint8_t* rgba, int buffer, EncoderFailureSink sink,
                         void* context);
  bool (*AddConverted)(EncoderModuleHandle* encoder, int buffer, EncoderFailureSink sink, void* context);
  bool (*AddSound)(EncoderModuleHandle* encoder, const float* interleaved, size_t frames, EncoderFailureSink sink,
                   void* context);
  bool (*Finish)(EncoderModuleHandle* encoder, EncoderFailureSink sink, void* context);
  int64_t (*PicturesAdded)(const EncoderModuleHandle* encoder);
};

// The type of the module's one export.
typedef const EncoderModuleTable* (*EncoderModuleEntryFunction)();

}  // namespace record
