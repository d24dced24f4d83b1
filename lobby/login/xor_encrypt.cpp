/*
 * Encodes a text as hexadecimal digits and decodes it again. Both directions XOR each byte with
 * the same Mask, which depends on position and seed, and the seed travels in the first two digits,
 * so decoding needs no other input. Failure gives length 0 and an empty output.
 */
#include "lobby/login/xor_encrypt.h"

#include <cstring>

#include "lobby/options/secret_store.h"

namespace {

// Layout: two digits of the seed, two of the length, then two per byte.
const char kKey[] = "PelmirantGame";
const std::size_t kKeyLength = sizeof(kKey) - 1;
const char kDigits[] = "0123456789ABCDEF";

// For i = 0 and seed 0x3C the key index is 60 % 13 = 8, and the mask is 0x74 ^ 0x3C = 0x48; "A"
// (0x41) therefore encodes as "3C0109".
BYTE Mask(std::size_t i, BYTE seed) { return BYTE(BYTE(kKey[(i + seed) % kKeyLength]) ^ seed ^ BYTE(i * 7)); }

void PutHex(char* at, BYTE value) {
  at[0] = kDigits[value >> 4];
  at[1] = kDigits[value & 0x0F];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool GetHex(const char* at, BYTE& value) {
  const int high = HexDigit(at[0]);
  // The second character is not read when the first is no digit, which may be the NUL.
  const int low = high < 0 ? -1 : HexDigit(at[1]);
  if (low < 0) return false;
  value = BYTE(high * 16 + low);
  return true;
}

}  // namespace

std::size_t CXOREncrypt::EncryptData(const char* plain, char* out, std::size_t outSize, BYTE seed) {
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  if (plain == nullptr) return 0;
  const std::size_t n = std::strlen(plain);
  // The length must fit in one byte, and the NUL needs room: one character takes 7 bytes.
  if (n == 0 || n > 255 || 4 + 2 * n >= outSize) return 0;
  PutHex(out, seed);
  PutHex(out + 2, BYTE(n));
  for (std::size_t i = 0; i < n; ++i) PutHex(out + 4 + 2 * i, BYTE(BYTE(plain[i]) ^ Mask(i, seed)));
  out[4 + 2 * n] = '\0';
  return 4 + 2 * n;
}

std::size_t CXOREncrypt::CrevasseData(const char* encoded, char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  if (encoded == nullptr) return 0;
  const std::size_t length = std::strlen(encoded);
  BYTE seed = 0, n = 0;
  if (length < 6 || !GetHex(encoded, seed) || !GetHex(encoded + 2, n)) return 0;
  if (n == 0 || length != 4 + 2 * std::size_t(n) || n >= outSize) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    BYTE byte = 0;
    // A byte that decodes to NUL would shorten the text, so it is refused like a bad digit, and
    // the part already decoded is wiped.
    if (!GetHex(encoded + 4 + 2 * i, byte) || (byte ^ Mask(i, seed)) == 0) {
      WipeSecret(out, outSize);
      out[0] = '\0';
      return 0;
    }
    out[i] = char(byte ^ Mask(i, seed));
  }
  out[n] = '\0';
  return n;
}

bool DecodeOlderPassword(const char* stored, char* out, std::size_t outSize) {
  return CXOREncrypt::CrevasseData(stored, out, outSize) > 0;
}
