// The message box helper: the program darorad-box, installed beside the show, which shows one modal box
// for it (why a program of its own: MessageBox.cpp).
//
// It takes no arguments. Standard input carries one request: three netstrings ("LENGTH:BYTES,", the length
// in decimal), the icon ("error", or empty for none), the caption and the text; caption and text are UTF-8
// and may be long. The helper shows the box and exits 0 once the user dismissed it, 1 when it could not be
// shown (no display), 2 when the request cannot be read.
//
// The box is up only while standard input stays open: when the writer closes it (the show ended, however it
// ended) or the helper is asked to end (SIGTERM, SIGINT, SIGHUP), the box goes away and the helper ends,
// touching no process but its own. The box is drawn by a child of the helper that leads a process group of
// its own (SDL draws it in a further child), so ending that group ends all of it; the child ends that group
// too when the helper dies of anything else, SIGKILL included.
#pragma once
#include <cstddef>
#include <string>

#include "platform/MessageBox.h"

namespace platform {

// The helper's file name, in the show's own folder (ExecutableDirectory).
constexpr const char* kBoxHelperName = "darorad-box";

// Longest caption or text a request may carry, in bytes.
constexpr size_t kBoxRequestFieldBytes = size_t(16) << 20;

// The request as the helper reads it.
std::string EncodeBoxRequest(const MessageBoxRequest& request);

enum class BoxRequestRead { Complete, Incomplete, Malformed };

// Decodes the request at the start of `bytes` (bytes after it are ignored). Incomplete: what is there is
// the start of a well-formed request.
BoxRequestRead DecodeBoxRequest(const std::string& bytes, MessageBoxRequest& request);

// The helper program: reads the request from standard input and shows its box. Returns the exit status.
int RunBoxHelper(int argc, char** argv);

}  // namespace platform
