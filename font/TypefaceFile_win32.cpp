/*
 * Finds a font's file through the registry. The pattern is split into family and boldness, the
 * family goes through the substitutes, and the resulting face name is compared with the names of
 * the installed fonts, first the machine's, then the user's. Text is UTF-16 inside and UTF-8 at
 * the interface, and a failure at any step ends as an empty string.
 */
#include "font/TypefaceFile.h"

#include <cwctype>
#include <optional>

#include "platform/Utf16_win32.h"

namespace font {
namespace {

const wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
const wchar_t kSubstitutesKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// A string value (one of REG_EXPAND_SZ comes expanded).
std::optional<std::wstring> ReadString(HKEY root, const wchar_t* key, const std::wstring& name) {
  DWORD bytes = 0;
  // The first call only asks for the size in bytes, the second fills the buffer.
  if (RegGetValueW(root, key, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key, name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The size counts the terminating null, which would otherwise stay in the string and spoil
  // comparisons and joined paths.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

// The family FontSubstitutes puts in place of `family` ("Liberation Sans" from "Liberation Sans,0"), or
// the family itself.
std::wstring Substitute(const std::wstring& family) {
  const std::optional<std::wstring> value = ReadString(HKEY_LOCAL_MACHINE, kSubstitutesKey, family);
  if (!value || value->empty()) return family;
  // Without a comma find gives npos, and substr keeps the whole value.
  return value->substr(0, value->find(L','));
}

// Whether the value name of an installed font ("Arial Bold (TrueType)", "Cambria & Cambria Math
// (TrueType)") names the face.
bool NamesFace(std::wstring name, const std::wstring& face) {
  // "Arial Bold (TrueType)" becomes "Arial Bold".
  if (const size_t kind = name.rfind(L" ("); kind != std::wstring::npos && name.back() == L')') name.resize(kind);
  size_t start = 0;
  for (;;) {
    // One file can hold several faces: "Cambria & Cambria Math" is tried as "Cambria", then from
    // index 10 as "Cambria Math". For the last name end is npos, and substr takes the rest.
    const size_t end = name.find(L" & ", start);
    if (SameName(name.substr(start, end - start), face)) return true;
    if (end == std::wstring::npos) return false;
    start = end + 3;
  }
}

// The file of the face among the installed fonts of `root`: relative names are in Windows' font folder.
std::string FindInstalled(HKEY root, const std::wstring& face) {
  HKEY fonts = nullptr;
  if (RegOpenKeyExW(root, kFontsKey, 0, KEY_READ, &fonts) != ERROR_SUCCESS) return {};
  std::wstring file;
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384];
    // Set again each round, because the call replaces the capacity with the length of the name it
    // read.
    DWORD nameChars = sizeof name / sizeof name[0];
    if (RegEnumValueW(fonts, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!NamesFace(std::wstring(name, nameChars), face)) continue;
    // A matching name whose value is not a readable string is passed over and the search goes on.
    if (std::optional<std::wstring> value = ReadString(fonts, nullptr, std::wstring(name, nameChars))) {
      file = *value;
      break;
    }
  }
  RegCloseKey(fonts);
  if (file.empty()) return {};
  // A drive letter or a leading double backslash marks a full path; a bare "arial.ttf" gets the
  // font folder put in front.
  const bool absolute = file.size() > 2 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'));
  if (!absolute) {
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    // When the buffer is too small the call returns the size it needs and no usable path.
    if (n == 0 || n >= MAX_PATH) return {};
    file = std::wstring(windows, n) + L"\\Fonts\\" + file;
  }
  return platform::ToUtf8(file);
}

}  // namespace

std::string FindTypefaceFile(const std::string& pattern) {
  const size_t colon = pattern.find(':');
  // Searched from the colon on, so "bold" within a family name does not count.
  const bool bold = colon != std::string::npos && pattern.find("bold", colon) != std::string::npos;
  const std::wstring family = Substitute(platform::ToUtf16(pattern.substr(0, colon)));
  // Added after the substitution, so "Arial:bold" can become "Liberation Sans Bold".
  const std::wstring face = bold ? family + L" Bold" : family;
  std::string file = FindInstalled(HKEY_LOCAL_MACHINE, face);
  return file.empty() ? FindInstalled(HKEY_CURRENT_USER, face) : file;
}

}  // namespace font
