// The lobby's settings as the profile keeps them: sections (nested with '\', as registry keys
// under the program's key) holding named integer, string and binary values. The Win32 registry
// profile plugs in behind this; tests and fuzzers use CMemoryProfile. Names and strings are GBK.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "wire/types.h"

class IProfileStore {
 public:
  virtual ~IProfileStore() = default;

  // False, with `value` untouched, when the value is missing or of another kind.
  virtual bool ReadInt(const char* section, const char* entry, int& value) const = 0;
  virtual bool ReadString(const char* section, const char* entry, std::string& value) const = 0;
  virtual bool ReadBinary(const char* section, const char* entry, std::vector<BYTE>& value) const = 0;

  // Writing replaces a value of any kind; the section is created when missing.
  virtual bool WriteInt(const char* section, const char* entry, int value) = 0;
  virtual bool WriteString(const char* section, const char* entry, const char* value) = 0;
  virtual bool WriteBinary(const char* section, const char* entry, const void* data, std::size_t size) = 0;

  virtual bool DeleteEntry(const char* section, const char* entry) = 0;
  // Deletes the section with every section beneath it.
  virtual bool DeleteSection(const char* section) = 0;
  // Names of the sections directly beneath `section`, in the store's order.
  virtual std::vector<std::string> ListSubsections(const char* section) const = 0;
};

// The profile calls in the class library's manner: the stored value, or `defaultValue` when
// there is none.
int GetProfileInt(const IProfileStore& store, const char* section, const char* entry, int defaultValue);
std::string GetProfileString(const IProfileStore& store, const char* section, const char* entry,
                             const char* defaultValue = "");

// Reads a string into a fixed field (the longest prefix that fits, cut on a character
// boundary); a missing value leaves the field as it is. True when a value was read.
bool ReadProfileText(const IProfileStore& store, const char* section, const char* entry, char* field,
                     std::size_t fieldSize);
template <std::size_t N>
bool ReadProfileText(const IProfileStore& store, const char* section, const char* entry, char (&field)[N]) {
  return ReadProfileText(store, section, entry, field, N);
}
