#include "lobby/login/win/dpapi_protector.h"

#include <windows.h>
#include <wincrypt.h>

namespace {

// Ties the blobs to this program, so another program of the same user does not open them by
// accident.
BYTE kEntropy[] = {'P', 'e', 'l', 'm', 'i', 'r', 'a', 'n', 't', 'T', 'o', 'v', 'a', 'r', 'i', 'n'};

// Largest secret or blob handled; the stored secrets are far smaller.
const std::size_t kMaxBlob = 64 * 1024;

bool Run(bool protect, const BYTE* in, std::size_t size, std::vector<BYTE>& out) {
  out.clear();
  if ((in == nullptr && size != 0) || size > kMaxBlob) return false;
  DATA_BLOB input{DWORD(size), const_cast<BYTE*>(in)};
  DATA_BLOB entropy{DWORD(sizeof(kEntropy)), kEntropy};
  DATA_BLOB result{0, nullptr};
  const DWORD flags = CRYPTPROTECT_UI_FORBIDDEN;
  const BOOL ok = protect ? CryptProtectData(&input, nullptr, &entropy, nullptr, nullptr, flags, &result)
                          : CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, flags, &result);
  if (!ok) return false;
  if (result.pbData != nullptr) {
    out.assign(result.pbData, result.pbData + result.cbData);
    SecureZeroMemory(result.pbData, result.cbData);
    LocalFree(result.pbData);
  }
  return protect ? !out.empty() : true;
}

}  // namespace

bool CDpapiProtector::Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) {
  return Run(true, data, size, sealed);
}

bool CDpapiProtector::Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) {
  if (size == 0) {
    data.clear();
    return false;
  }
  const bool ok = Run(false, sealed, size, data);
  if (!ok) WipeSecret(data);
  return ok;
}
