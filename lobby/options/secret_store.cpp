/*
 * Reads and writes secrets in the profile and wipes the working copies it makes on the way.
 * ReadStoredSecret first lets ClassifyStoredSecret name the stored form, then reads the value
 * again and either unseals it or hands it to the older-form decoder. WriteStoredSecret puts the
 * tag in front of the sealed bytes, which is what the classification looks for on the next read.
 */
#include "lobby/options/secret_store.h"

#include <cstring>
#include <string>


void WipeSecret(void* data, std::size_t size) {
  volatile BYTE* p = static_cast<volatile BYTE*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

// Wiping comes before clear(), which only resets the size and would leave the bytes in the buffer.
void WipeSecret(std::vector<BYTE>& data) {
  if (!data.empty()) WipeSecret(data.data(), data.size());
  data.clear();
}

namespace {

void WipeString(std::string& text) {
  if (!text.empty()) WipeSecret(text.data(), text.size());
  text.clear();
}

// The size must exceed the tag: four bytes of tag alone do not count as sealed, so Unprotect gets
// at least one byte.
bool HasTag(const std::vector<BYTE>& value) {
  return value.size() > sizeof(kSealedSecretTag) &&
         std::memcmp(value.data(), kSealedSecretTag, sizeof(kSealedSecretTag)) == 0;
}

}  // namespace

// Tries binary, string and integer in turn, since each read fails on a value of another kind. The
// copies are wiped because an older-form string is the secret itself or can be decoded to it.
StoredSecretForm ClassifyStoredSecret(const IProfileStore& store, const char* section, const char* entry) {
  std::vector<BYTE> sealed;
  if (store.ReadBinary(section, entry, sealed)) {
    const bool tagged = HasTag(sealed);
    WipeSecret(sealed);
    return tagged ? SECRET_SEALED : SECRET_UNREADABLE;
  }
  std::string text;
  if (store.ReadString(section, entry, text)) {
    const bool empty = text.empty() || text[0] == '\0';
    WipeString(text);
    return empty ? SECRET_EMPTY : SECRET_OLDER_FORM;
  }
  int number = 0;
  if (store.ReadInt(section, entry, number)) return SECRET_UNREADABLE;
  return SECRET_ABSENT;
}

bool DecodePlainOlderSecret(const char* stored, char* out, std::size_t outSize) {
  if (stored == nullptr || out == nullptr || outSize == 0) return false;
  const std::size_t length = std::strlen(stored);
  // One byte is needed for the NUL: a field of 32 takes 31 characters, and longer text is refused,
  // not cut.
  if (length >= outSize) return false;
  std::memcpy(out, stored, length + 1);
  return true;
}

StoredSecretForm ReadStoredSecret(const IProfileStore& store, ISecretProtector& protector, const char* section,
                                  const char* entry, OlderSecretDecoder decodeOlder, char* out,
                                  std::size_t outSize) {
  if (out == nullptr || outSize == 0) return SECRET_UNREADABLE;
  // Set first, so the forms returned without decoding leave an empty string.
  out[0] = '\0';
  const StoredSecretForm form = ClassifyStoredSecret(store, section, entry);
  if (form == SECRET_SEALED) {
    std::vector<BYTE> sealed;
    std::vector<BYTE> plain;
    store.ReadBinary(section, entry, sealed);
    const std::size_t head = sizeof(kSealedSecretTag);
    bool ok = protector.Unprotect(sealed.data() + head, sealed.size() - head, plain);
    // The strict comparison leaves room for the NUL. A NUL inside would silently shorten the
    // secret for callers that read it as a C string.
    ok = ok && plain.size() < outSize && std::memchr(plain.data(), 0, plain.size()) == nullptr;
    if (ok) {
      if (!plain.empty()) std::memcpy(out, plain.data(), plain.size());
      out[plain.size()] = '\0';
    }
    WipeSecret(sealed);
    WipeSecret(plain);
    return ok ? SECRET_SEALED : SECRET_UNREADABLE;
  }
  if (form == SECRET_OLDER_FORM) {
    std::string text;
    store.ReadString(section, entry, text);
    const OlderSecretDecoder decode = decodeOlder != nullptr ? decodeOlder : DecodePlainOlderSecret;
    // The decoder is supplied by the caller, so its output must also show a terminator within the
    // buffer.
    const bool ok = decode(text.c_str(), out, outSize) && std::memchr(out, 0, outSize) != nullptr;
    WipeString(text);
    if (!ok) {
      // A failed decoder may have left part of the secret in `out`.
      WipeSecret(out, outSize);
      out[0] = '\0';
      return SECRET_UNREADABLE;
    }
    return SECRET_OLDER_FORM;
  }
  return form;
}

bool WriteStoredSecret(IProfileStore& store, ISecretProtector& protector, const char* section, const char* entry,
                       const char* secret) {
  if (secret == nullptr || secret[0] == '\0') return store.WriteString(section, entry, "");
  std::vector<BYTE> sealed;
  const bool ok = protector.Protect(reinterpret_cast<const BYTE*>(secret), std::strlen(secret), sealed) &&
                  !sealed.empty();
  if (!ok) {
    WipeSecret(sealed);
    // Removes whatever was stored before, so an older plain text or an outdated secret does not
    // outlive the failed write.
    store.DeleteEntry(section, entry);
    return false;
  }
  std::vector<BYTE> value(kSealedSecretTag, kSealedSecretTag + sizeof(kSealedSecretTag));
  value.insert(value.end(), sealed.begin(), sealed.end());
  const bool written = store.WriteBinary(section, entry, value.data(), value.size());
  WipeSecret(sealed);
  WipeSecret(value);
  return written;
}
