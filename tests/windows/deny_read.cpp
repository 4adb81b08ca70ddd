// deny-read FILE...: gives each FILE an access-control list that denies reading it to everyone (and lets
// everyone do the rest), for the end-to-end tests of the Windows build: a file the show cannot read.
// Exit code 0 when every list was set, else 1.
#include <windows.h>

#include <aclapi.h>
#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return 1;
  EXPLICIT_ACCESSW entries[2]{};
  const DWORD masks[2] = {FILE_GENERIC_READ, FILE_ALL_ACCESS};
  const ACCESS_MODE modes[2] = {DENY_ACCESS, GRANT_ACCESS};
  for (int i = 0; i < 2; ++i) {
    entries[i].grfAccessPermissions = masks[i];
    entries[i].grfAccessMode = modes[i];
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entries[i].Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  }
  PACL list = nullptr;
  if (SetEntriesInAclW(2, entries, nullptr, &list) != ERROR_SUCCESS) return 1;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const DWORD error = SetNamedSecurityInfoW(argv[i], SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, list, nullptr);
    if (error != ERROR_SUCCESS) {
      std::fprintf(stderr, "deny-read: %ls: error %lu\n", argv[i], error);
      status = 1;
    }
  }
  LocalFree(list);
  FreeSid(everyone);
  return status;
}
