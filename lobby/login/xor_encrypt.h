// The older encoding of stored texts ("ServerAddr" of a logon server, and the remembered
// password before it was sealed): hexadecimal text of the bytes mixed with a fixed key.
// It hides nothing from anyone who has this code; new secrets are sealed instead.
#pragma once

#include <cstddef>

#include "wire/types.h"

class CXOREncrypt {
 public:
  // Writes the encoded form of `plain` into `out` (capacity `outSize`, NUL included) and
  // returns its length; 0, with `out` emptied, when it does not fit or `plain` is empty.
  static std::size_t EncryptData(const char* plain, char* out, std::size_t outSize, BYTE seed = 0x3C);
  // Decodes what EncryptData wrote into `out` (capacity `outSize`, NUL included) and returns
  // the text's length; 0, with `out` emptied, for anything that is not such a value or does
  // not fit.
  static std::size_t CrevasseData(const char* encoded, char* out, std::size_t outSize);
};

// The older form of a remembered password, for ReadStoredSecret.
bool DecodeOlderPassword(const char* stored, char* out, std::size_t outSize);
