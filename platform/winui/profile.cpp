/*
 * Reads and writes typed registry values below one path made of the registry key, the program name
 * and a section. Each call converts its GBK names, opens the section, does its work and lets
 * CRegKey close the key on return, so no handle is kept between calls. Reads open a section
 * without creating it, while storing a value creates the keys it lacks. Both names must be set
 * first, since OpenSection gives no key while either is empty.
 */
#include "platform/winui/profile.h"

#include "platform/winui/handle.h"
#include "platform/winui/text.h"

#include <climits>

void CRegistryProfile::SetRegistryKey(const char* key) { m_key = key ? key : ""; }

void CRegistryProfile::SetProfileName(const char* program) { m_program = program ? program : ""; }

// Key "A", program "B" and section "C" give Software\A\B\C. Without a section the path stops at
// the program, above all its sections.
std::wstring CRegistryProfile::SectionPath(const char* section) const {
  std::wstring path = L"Software\\" + winui::GbkToWide(m_key) + L"\\" + winui::GbkToWide(m_program);
  if (section && *section) path += L"\\" + winui::GbkToWide(section);
  return path;
}

// The caller owns the returned key and must close it. `access` counts only when opening, as
// creating asks for read and write; a failure gives NULL.
HKEY CRegistryProfile::OpenSection(const char* section, bool create, REGSAM access) const {
  if (m_key.empty() || m_program.empty() || section == nullptr || *section == '\0') return nullptr;
  const std::wstring path = SectionPath(section);
  HKEY key = nullptr;
  LONG rc;
  if (create) {
    rc = RegCreateKeyExW(m_root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                         &key, nullptr);
  } else {
    rc = RegOpenKeyExW(m_root, path.c_str(), 0, access, &key);
  }
  return rc == ERROR_SUCCESS ? key : nullptr;
}

int CRegistryProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  CRegKey key(OpenSection(section, false));
  if (!key || entry == nullptr) return defaultValue;
  // `size` goes in as the room available, 4 bytes, and comes back as the stored length, so a
  // REG_DWORD of another length is refused too.
  DWORD type = 0, value = 0, size = sizeof(value);
  const std::wstring name = winui::GbkToWide(entry);
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return defaultValue;
  // The cast undoes the one in WriteProfileInt: -1 is stored as 0xFFFFFFFF and read back as -1.
  return static_cast<int>(value);
}

std::string CRegistryProfile::GetProfileString(const char* section, const char* entry,
                                               const char* defaultValue) const {
  const std::string fallback = defaultValue ? defaultValue : "";
  CRegKey key(OpenSection(section, false));
  if (!key || entry == nullptr) return fallback;
  const std::wstring name = winui::GbkToWide(entry);
  DWORD type = 0, size = 0;
  // With no buffer the query gives only the type and the size in bytes. REG_EXPAND_SZ is accepted,
  // but its variables are not expanded.
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return fallback;
  // The stored text need not end in NUL, nor be a whole number of characters: read what is there.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  // The spare last character is kept out of the room offered. "ab" with its NUL is 6 bytes: 4
  // characters are allocated, 6 bytes read, 3 characters kept, and the cut at the NUL leaves 2.
  DWORD got = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
      ERROR_SUCCESS)
    return fallback;
  text.resize(got / sizeof(wchar_t));
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return winui::WideToGbk(text);
}

bool CRegistryProfile::GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) const {
  data.clear();
  CRegKey key(OpenSection(section, false));
  if (!key || entry == nullptr) return false;
  const std::wstring name = winui::GbkToWide(entry);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return false;
  std::vector<BYTE> buffer(size);
  // An empty value has nothing to fetch and succeeds with empty data. A value that grew since the
  // size was asked fails here.
  if (size > 0 && RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
    return false;
  buffer.resize(size);
  // The caller's vector is filled only now, so each failure above leaves it empty.
  data.swap(buffer);
  return true;
}

bool CRegistryProfile::WriteProfileInt(const char* section, const char* entry, int value) {
  if (entry == nullptr) return false;
  CRegKey key(OpenSection(section, true));
  if (!key) return false;
  const DWORD stored = static_cast<DWORD>(value);
  const std::wstring name = winui::GbkToWide(entry);
  return RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                        sizeof(stored)) == ERROR_SUCCESS;
}

bool CRegistryProfile::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (entry == nullptr) {
    // The section must be checked before the delete: with an empty one the path would be the
    // program's own key, and RegDeleteTreeW would remove every section in it.
    if (m_key.empty() || m_program.empty() || section == nullptr || *section == '\0') return false;
    const LONG rc = RegDeleteTreeW(m_root, SectionPath(section).c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  if (value == nullptr) {
    CRegKey key(OpenSection(section, false, KEY_SET_VALUE));
    if (!key) return true;  // nothing there to delete
    const LONG rc = RegDeleteValueW(key.Get(), winui::GbkToWide(entry).c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  CRegKey key(OpenSection(section, true));
  if (!key) return false;
  const std::wstring name = winui::GbkToWide(entry);
  const std::wstring text = winui::GbkToWide(value);
  // REG_SZ counts bytes with the ending NUL, so "ab" takes 6. The limit below keeps the cast to
  // DWORD from cutting the count.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (bytes > static_cast<std::size_t>(UINT_MAX)) return false;
  return RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

bool CRegistryProfile::WriteProfileBinary(const char* section, const char* entry, const void* data, UINT size) {
  // Null data is accepted with size 0 and stores an empty value, which GetProfileBinary reads back
  // as a success.
  if (entry == nullptr || (data == nullptr && size != 0)) return false;
  CRegKey key(OpenSection(section, true));
  if (!key) return false;
  const std::wstring name = winui::GbkToWide(entry);
  return RegSetValueExW(key.Get(), name.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}
