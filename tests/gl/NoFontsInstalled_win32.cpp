/*
 * Creates the empty key, maps both predefined keys onto it, and undoes this in the destructor.
 */
#include "NoFontsInstalled.h"

#include <windows.h>

#include <stdexcept>
#include <string>

// The empty key both predefined keys stand for; made fresh and removed again.
static const wchar_t kEmptyKey[] = L"Software\\darorad-tests\\no-fonts";

struct NoFontsInstalled::State {
  HKEY empty = nullptr;
};

NoFontsInstalled::NoFontsInstalled() : state_(std::make_unique<State>()) {
  // Clears leftovers of an earlier run; a missing key is fine, so the result is ignored.
  RegDeleteTreeW(HKEY_CURRENT_USER, kEmptyKey);
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kEmptyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &state_->empty,
                      nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create an empty registry key");
  if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, state_->empty) != ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_CURRENT_USER, state_->empty) != ERROR_SUCCESS) {
    // The first mapping may have succeeded, and a throwing constructor gets no destructor call.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(state_->empty);
    throw std::runtime_error("cannot map the registry onto an empty key");
  }
}

NoFontsInstalled::~NoFontsInstalled() {
  // Mappings are lifted first, or the delete below would look for kEmptyKey inside the empty key.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegCloseKey(state_->empty);
  RegDeleteTreeW(HKEY_CURRENT_USER, kEmptyKey);
}
