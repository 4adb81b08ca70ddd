/*
 * Decides whether a file is music, by three means of different cost: CheckModuleFile loads it
 * fully with libopenmpt, LooksLikeModule probes its first bytes, and HasModuleEnding looks at the
 * name alone.
 */
#include "tools/check/ModuleCheck.h"

#include <libopenmpt/libopenmpt.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/AudioPlayer.h"
#include "platform/Utf8Path.h"

ModuleCheck CheckModuleFile(const std::string& fileName) {
  // The player's own rule: regular files only, within its size limit.
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadModuleFile(fileName, 0, 0, bytes, reason)) return {false, "not loaded: " + reason};
  try {
    // The constructor throws on data libopenmpt cannot load, which the handler below turns into a
    // failed check. The duration is cut to whole seconds: 83.9 prints as 83.
    openmpt::module module(bytes);
    return {true, "OK " + module.get_metadata("type_long") + ", " + std::to_string(int(module.get_duration_seconds())) +
                      " s before it loops"};
  } catch (const std::exception& e) {
    return {false, std::string("not a module libopenmpt plays (") + e.what() + ")"};
  }
}

bool LooksLikeModule(const std::string& fileName) {
  std::error_code ec;
  // Comes before the open because opening a FIFO could block. With ec, a missing file gives false
  // instead of an exception.
  if (!std::filesystem::is_regular_file(platform::PathFromUtf8(fileName), ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  std::vector<std::uint8_t> head(openmpt::probe_file_header_get_recommended_size());
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  // A file shorter than the recommended size leaves the rest of the buffer unfilled, so only the
  // bytes read are probed.
  head.resize(size_t(in.gcount()));
  const std::uint64_t size = std::filesystem::file_size(platform::PathFromUtf8(fileName), ec);
  const int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, head.data(), head.size(),
                                               ec ? std::uint64_t(head.size()) : size);
  // A probe that fails or wants more data counts as no module.
  return probe == openmpt::probe_file_header_result_success;
}

bool HasModuleEnding(const std::string& fileName) {
  const std::string ending = std::filesystem::path(fileName).extension().string();
  // The ending includes its dot, which substr removes. "song" and "song." have fewer than 2
  // characters there and give false.
  return ending.size() >= 2 && openmpt::is_extension_supported2(std::string_view(ending).substr(1));
}
