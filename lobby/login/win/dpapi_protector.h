// Secrets sealed with the operating system's per-user data protection: only the same user on
// the same machine opens them again.
#pragma once

#include "lobby/options/secret_store.h"

class CDpapiProtector : public ISecretProtector {
 public:
  bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) override;
  bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) override;
};
