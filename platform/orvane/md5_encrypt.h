// The encoding routine the logon requests use: the 32-digit lowercase hexadecimal text of the
// MD5 digest of a password (its GBK bytes).
#pragma once

class CMD5Encrypt {
 public:
  // `out` receives 32 digits and a NUL; a null text counts as empty.
  static void EncryptData(const char* text, char out[33]);
};
