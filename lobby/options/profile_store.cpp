/*
 * Wraps the store's reads with a fallback: when a read fails, the caller gets the default it
 * passed or keeps the field it had.
 */
#include "lobby/options/profile_store.h"

#include "common/gbk_field.h"

int GetProfileInt(const IProfileStore& store, const char* section, const char* entry, int defaultValue) {
  int value = defaultValue;
  return store.ReadInt(section, entry, value) ? value : defaultValue;
}

std::string GetProfileString(const IProfileStore& store, const char* section, const char* entry,
                             const char* defaultValue) {
  std::string value;
  if (store.ReadString(section, entry, value)) return value;
  return defaultValue != nullptr ? std::string(defaultValue) : std::string();
}

bool ReadProfileText(const IProfileStore& store, const char* section, const char* entry, char* field,
                     std::size_t fieldSize) {
  // A field of no bytes cannot hold even the terminator, so it is refused before the store is
  // asked.
  if (fieldSize == 0) return false;
  std::string value;
  if (!store.ReadString(section, entry, value)) return false;
  // A stored value may hold a NUL of its own: the text ends there.
  gbk::CopyToField(field, fieldSize, value.c_str());
  return true;
}
