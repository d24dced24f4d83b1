// Secrets kept in the profile (remembered password, password digest token, proxy password).
// They are written only sealed by the operating system's per-user data protection, behind
// ISecretProtector; values from before, in the older text form, are still read.
//
// How a stored value is told apart: a sealed value is a binary value that starts with
// kSealedSecretTag; a string value is the older form (an empty string holds no secret); a
// binary value without the tag, or one that does not unseal, is unreadable and reads as empty.
#pragma once

#include <cstddef>
#include <vector>

#include "lobby/options/profile_store.h"

class ISecretProtector {
 public:
  virtual ~ISecretProtector() = default;
  // Seals `size` bytes for the current user; false (with `sealed` emptied) on failure.
  virtual bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) = 0;
  // Opens what Protect gave on this account; false (with `data` emptied) for anything else.
  virtual bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) = 0;
};

inline constexpr BYTE kSealedSecretTag[4] = {'P', 'G', 'S', 1};

enum StoredSecretForm {
  SECRET_ABSENT,      // no value
  SECRET_EMPTY,       // an empty string: nothing kept
  SECRET_SEALED,      // tagged binary value
  SECRET_OLDER_FORM,  // a non-empty string written before values were sealed
  SECRET_UNREADABLE,  // binary without the tag, or of another kind
};

// Which form the stored value has, from the value alone (nothing is unsealed).
StoredSecretForm ClassifyStoredSecret(const IProfileStore& store, const char* section, const char* entry);

// Turns an older-form string into the secret text in `out` (capacity `outSize`, NUL included);
// false when the string is not a value of that form.
using OlderSecretDecoder = bool (*)(const char* stored, char* out, std::size_t outSize);

// Takes the older form as the secret itself, as the proxy password was kept.
bool DecodePlainOlderSecret(const char* stored, char* out, std::size_t outSize);

// Reads the secret into `out` (capacity `outSize`, NUL included) and returns the form found.
// `out` is the empty string unless the value was sealed or in the older form and decoded into
// a text that fits; a secret that does not fit or holds a NUL counts as unreadable.
StoredSecretForm ReadStoredSecret(const IProfileStore& store, ISecretProtector& protector, const char* section,
                                  const char* entry, OlderSecretDecoder decodeOlder, char* out,
                                  std::size_t outSize);

// Writes `secret`: an empty one as an empty string, any other sealed. When sealing fails the
// entry is deleted and false is returned: a secret is never written in the clear.
bool WriteStoredSecret(IProfileStore& store, ISecretProtector& protector, const char* section, const char* entry,
                       const char* secret);

// Overwrites memory that held a secret in a way the compiler keeps.
void WipeSecret(void* data, std::size_t size);
void WipeSecret(std::vector<BYTE>& data);
