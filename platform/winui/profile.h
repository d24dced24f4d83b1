// The application profile in the registry, in the class library's manner: values live under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>. Integers are REG_DWORD,
// strings REG_SZ (GBK in the program, UTF-16 in the registry), binary values REG_BINARY.
// Names and strings are GBK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CRegistryProfile {
 public:
  CRegistryProfile() = default;
  // `root` is HKEY_CURRENT_USER for the programs; tests may point it elsewhere.
  explicit CRegistryProfile(HKEY root) : m_root(root) {}

  // Both must be set before values can be read or written; until then reads give the
  // defaults and writes fail.
  void SetRegistryKey(const char* key);
  void SetProfileName(const char* program);
  const std::string& RegistryKey() const { return m_key; }
  const std::string& ProfileName() const { return m_program; }

  // A value that is missing or not a REG_DWORD gives `defaultValue`.
  int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  // A value that is missing or not a string gives `defaultValue` (NULL: empty).
  std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const;
  // False, with `data` emptied, when the value is missing or not REG_BINARY.
  bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) const;

  bool WriteProfileInt(const char* section, const char* entry, int value);
  // A null `value` deletes the entry; a null `entry` deletes the whole section.
  bool WriteProfileString(const char* section, const char* entry, const char* value);
  bool WriteProfileBinary(const char* section, const char* entry, const void* data, UINT size);

 private:
  std::wstring SectionPath(const char* section) const;
  HKEY OpenSection(const char* section, bool create, REGSAM access = KEY_READ) const;

  HKEY m_root = HKEY_CURRENT_USER;
  std::string m_key;
  std::string m_program;
};
