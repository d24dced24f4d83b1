/*
 * Carries profile reads and writes to the Windows registry. Calls share only the root and the base
 * path: each builds its own path below that base, and a key it opens is closed before it returns.
 * Typed reads go through Query and writes through Set, with names and text turned from GBK to
 * UTF-16 on the way in and text back on the way out.
 */
#include "lobby/options/win/registry_profile_store.h"

#include <cstring>

#include "platform/winui/text.h"

namespace {

// A section name from outside must stay below the program's key.
bool IsSafeSection(const char* section) {
  if (section == nullptr) return true;
  const std::string s(section);
  // A backslash at either end or two in a row would make an empty path step; "UserInfo\12" passes.
  if (!s.empty() && (s.front() == '\\' || s.back() == '\\')) return false;
  if (s.find("\\\\") != std::string::npos) return false;
  return true;
}

}  // namespace

CRegistryProfileStore::CRegistryProfileStore(HKEY root, const char* key, const char* program) : root_(root) {
  base_ = L"Software\\" + winui::GbkToWide(key ? key : "") + L"\\" + winui::GbkToWide(program ? program : "");
}

std::wstring CRegistryProfileStore::Path(const char* section) const {
  if (section == nullptr || *section == '\0') return base_;
  return base_ + L"\\" + winui::GbkToWide(section);
}

// The caller must close the key it gets. With `create`, missing keys are made along the path;
// without it a missing section gives null, so reading leaves the registry unchanged.
HKEY CRegistryProfileStore::Open(const char* section, bool create, REGSAM access) const {
  if (!IsSafeSection(section)) return nullptr;
  HKEY key = nullptr;
  const std::wstring path = Path(section);
  LONG r = create ? RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr)
                  : RegOpenKeyExW(root_, path.c_str(), 0, access, &key);
  return r == ERROR_SUCCESS ? key : nullptr;
}

bool CRegistryProfileStore::Query(const char* section, const char* entry, DWORD wantType,
                                  std::vector<BYTE>& bytes) const {
  if (entry == nullptr) return false;
  HKEY key = Open(section, false, KEY_READ);
  if (key == nullptr) return false;
  const std::wstring name = winui::GbkToWide(entry);
  DWORD type = 0, size = 0;
  // The first call asks for type and size alone, to turn away a wrong type or more than 1 MiB
  // before anything is allocated.
  bool ok = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == wantType &&
            size <= (1u << 20);
  if (ok) {
    bytes.assign(size, 0);
    // The value may change between the two calls: the type is checked again, a value that has
    // grown fails, and on success `size` holds the bytes really copied.
    ok = RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
         type == wantType;
    bytes.resize(size);
  }
  RegCloseKey(key);
  return ok;
}

bool CRegistryProfileStore::ReadInt(const char* section, const char* entry, int& value) const {
  std::vector<BYTE> bytes;
  if (!Query(section, entry, REG_DWORD, bytes) || bytes.size() != sizeof(DWORD)) return false;
  DWORD v;
  std::memcpy(&v, bytes.data(), sizeof(v));
  // -4 is stored as 0xFFFFFFFC and comes back as -4.
  value = int(v);
  return true;
}

bool CRegistryProfileStore::ReadString(const char* section, const char* entry, std::string& value) const {
  std::vector<BYTE> bytes;
  if (!Query(section, entry, REG_SZ, bytes)) return false;
  // The stored text may lack its NUL: take what is there, up to the first NUL.
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  // An odd last byte is dropped: 5 bytes give 2 characters.
  if (!wide.empty()) std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
  const std::size_t nul = wide.find(L'\0');
  if (nul != std::wstring::npos) wide.resize(nul);
  value = winui::WideToGbk(wide);
  return true;
}

bool CRegistryProfileStore::ReadBinary(const char* section, const char* entry, std::vector<BYTE>& value) const {
  std::vector<BYTE> bytes;
  if (!Query(section, entry, REG_BINARY, bytes)) return false;
  value = std::move(bytes);
  return true;
}

bool CRegistryProfileStore::Set(const char* section, const char* entry, DWORD type, const void* data, DWORD size) {
  if (entry == nullptr) return false;
  HKEY key = Open(section, true, KEY_WRITE);
  if (key == nullptr) return false;
  const bool ok = RegSetValueExW(key, winui::GbkToWide(entry).c_str(), 0, type, static_cast<const BYTE*>(data),
                                 size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool CRegistryProfileStore::WriteInt(const char* section, const char* entry, int value) {
  const DWORD v = DWORD(value);
  return Set(section, entry, REG_DWORD, &v, sizeof(v));
}

bool CRegistryProfileStore::WriteString(const char* section, const char* entry, const char* value) {
  const std::wstring wide = winui::GbkToWide(value ? value : "");
  // The size counts the NUL: "abc" takes 8 bytes.
  return Set(section, entry, REG_SZ, wide.c_str(), DWORD((wide.size() + 1) * sizeof(wchar_t)));
}

bool CRegistryProfileStore::WriteBinary(const char* section, const char* entry, const void* data, std::size_t size) {
  // The same limit as in Query, so a binary value is not written at a size that could not be read
  // back.
  if (size > (1u << 20)) return false;
  return Set(section, entry, REG_BINARY, data, DWORD(size));
}

bool CRegistryProfileStore::DeleteEntry(const char* section, const char* entry) {
  if (entry == nullptr) return false;
  HKEY key = Open(section, false, KEY_WRITE);
  if (key == nullptr) return false;
  const LONG r = RegDeleteValueW(key, winui::GbkToWide(entry).c_str());
  RegCloseKey(key);
  // An entry already gone counts as deleted; a missing section fails above, since Open does not
  // create it here.
  return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

bool CRegistryProfileStore::DeleteSection(const char* section) {
  // For an empty name Path gives the base key, and the whole settings tree would go.
  if (section == nullptr || *section == '\0' || !IsSafeSection(section)) return false;
  const LONG r = RegDeleteTreeW(root_, Path(section).c_str());
  return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> CRegistryProfileStore::ListSubsections(const char* section) const {
  std::vector<std::string> names;
  HKEY key = Open(section, false, KEY_READ);
  if (key == nullptr) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    // Going in, the room in `name`; coming out, the length without the NUL. It must be set anew
    // for each key, and 256 fits the registry's limit of 255 characters.
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(winui::WideToGbk(std::wstring_view(name, length)));
  }
  RegCloseKey(key);
  return names;
}
