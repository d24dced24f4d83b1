// A stand-in for the per-user data protection: seals by mixing the bytes with a key and adding
// a check value, so a changed or foreign blob does not open. It can be told to fail.
#pragma once

#include <vector>

#include "lobby/options/secret_store.h"

class CFakeProtector : public ISecretProtector {
 public:
  explicit CFakeProtector(BYTE key = 0x5A) : key_(key) {}

  bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) override {
    sealed.clear();
    ++protectCalls;
    if (failProtect) return false;
    BYTE check = key_;
    for (std::size_t i = 0; i < size; ++i) {
      sealed.push_back(BYTE(data[i] ^ key_ ^ BYTE(i)));
      check = BYTE(check * 31 + data[i]);
    }
    sealed.push_back(check);
    return true;
  }

  bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) override {
    data.clear();
    if (size == 0) return false;
    BYTE check = key_;
    for (std::size_t i = 0; i + 1 < size; ++i) {
      data.push_back(BYTE(sealed[i] ^ key_ ^ BYTE(i)));
      check = BYTE(check * 31 + data.back());
    }
    if (check != sealed[size - 1]) {
      data.clear();
      return false;
    }
    return true;
  }

  bool failProtect = false;
  int protectCalls = 0;

 private:
  BYTE key_;
};
