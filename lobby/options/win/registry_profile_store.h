// The lobby's settings in the registry: HKEY_CURRENT_USER\Software\<key>\<program>\<section>.
// Integers are REG_DWORD, strings REG_SZ (GBK in the program, UTF-16 in the registry), binary
// values REG_BINARY; a value of another type reads as missing.
#pragma once

#include <windows.h>

#include <string>

#include "lobby/options/profile_store.h"

class CRegistryProfileStore final : public IProfileStore {
 public:
  CRegistryProfileStore(HKEY root, const char* key, const char* program);

  bool ReadInt(const char* section, const char* entry, int& value) const override;
  bool ReadString(const char* section, const char* entry, std::string& value) const override;
  bool ReadBinary(const char* section, const char* entry, std::vector<BYTE>& value) const override;
  bool WriteInt(const char* section, const char* entry, int value) override;
  bool WriteString(const char* section, const char* entry, const char* value) override;
  bool WriteBinary(const char* section, const char* entry, const void* data, std::size_t size) override;
  bool DeleteEntry(const char* section, const char* entry) override;
  bool DeleteSection(const char* section) override;
  std::vector<std::string> ListSubsections(const char* section) const override;

 private:
  std::wstring Path(const char* section) const;
  HKEY Open(const char* section, bool create, REGSAM access) const;
  bool Query(const char* section, const char* entry, DWORD wantType, std::vector<BYTE>& bytes) const;
  bool Set(const char* section, const char* entry, DWORD type, const void* data, DWORD size);

  HKEY root_;
  std::wstring base_;
};
