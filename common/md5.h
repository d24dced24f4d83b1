// MD5 digest (RFC 1321) and its hexadecimal text, which the logon requests carry in place of
// the password.
#pragma once

#include <cstddef>

#include "wire/types.h"

class CMD5 {
 public:
  CMD5() { Reset(); }

  void Reset();
  void Update(const void* data, std::size_t size);
  // Ends the message and writes the 16-byte digest; the object must be Reset before reuse.
  void Final(BYTE digest[16]);

 private:
  void Transform(const BYTE block[64]);

  DWORD state_[4];
  unsigned long long bits_;
  BYTE buffer_[64];
  std::size_t used_;
};

// Writes the 32 lowercase hexadecimal digits of the MD5 digest of `size` bytes and a NUL.
void MD5HexText(const void* data, std::size_t size, char text[33]);

// The same for a NUL-terminated string (the password as typed, GBK bytes).
void MD5HexText(const char* text, char out[33]);
