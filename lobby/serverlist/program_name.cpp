/*
 * Turns the process name field of a kind record into a file name that cannot leave the lobby's
 * folder. TakeField copies it with its terminator, IsBareFileName checks the characters and the
 * device names, and DeriveProgramFileName adds the extension rule. DeriveClientFolderName builds
 * on that result, so a folder name has passed the same checks.
 */
#include "lobby/serverlist/program_name.h"

#include <cstring>

namespace {

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// A trail byte that reads as '\\' or '|' is refused as well, in case any code on the way
// treats the name byte by byte.
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F && c != '\\' && c != '|'; }

bool IsNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualsNoCase(const char* a, std::size_t n, const char* b) {
  // Equal lengths are required first, so the loop stays inside both strings and a prefix such as
  // "CO" does not match "CON".
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Windows opens these devices whatever extension follows.
bool IsDeviceName(const char* stem, std::size_t n) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (EqualsNoCase(stem, n, device)) return true;
  if (n == 4 && (EqualsNoCase(stem, 3, "COM") || EqualsNoCase(stem, 3, "LPT")) && stem[3] >= '0' &&
      stem[3] <= '9')
    return true;
  return false;
}

// Copies the field when it ends inside itself.
bool TakeField(const char* field, std::size_t fieldSize, char (&out)[kProgramNameSize]) {
  out[0] = '\0';
  if (field == nullptr || fieldSize == 0) return false;
  // The terminator must lie within both the field and the output, so a name has at most 31 bytes;
  // a longer one is refused, not cut.
  const std::size_t limit = fieldSize < kProgramNameSize ? fieldSize : kProgramNameSize;
  const void* end = std::memchr(field, 0, limit);
  if (end == nullptr) return false;
  std::memcpy(out, field, static_cast<const char*>(end) - field + 1);
  return true;
}

}  // namespace

bool IsBareFileName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
  std::size_t i = 0;
  while (name[i] != '\0') {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLead(c)) {
      // If the lead byte is the last one, the byte read here is the NUL, which IsTrail refuses, so
      // the step of two cannot jump over the terminator.
      if (!IsTrail(static_cast<unsigned char>(name[i + 1]))) return false;
      i += 2;
      continue;
    }
    if (!IsNameByte(c)) return false;
    if (c == '.' && name[i + 1] == '.') return false;
    ++i;
  }
  if (name[i - 1] == '.') return false;
  // Searching bytewise is sound because '.' (0x2E) lies below the trail byte range. For
  // "nul.x.exe" the stem is "nul", and the name is refused.
  const char* dot = std::strchr(name, '.');
  const std::size_t stem = dot != nullptr ? std::size_t(dot - name) : i;
  return !IsDeviceName(name, stem);
}

bool DeriveProgramFileName(const char* field, std::size_t fieldSize, char (&out)[kProgramNameSize]) {
  if (!TakeField(field, fieldSize, out)) return false;
  const std::size_t n = std::strlen(out);
  // The length test comes before the subtraction, which would otherwise point ahead of the buffer
  // for short names.
  const bool ok = IsBareFileName(out) && n > 4 && EqualsNoCase(out + n - 4, 4, ".exe");
  if (!ok) out[0] = '\0';
  return ok;
}

bool DeriveClientFolderName(const char* field, std::size_t fieldSize, char (&out)[kProgramNameSize]) {
  // The accepted name ends in ".exe", so strchr finds a dot. "game.v2.exe" gives "game", not
  // "game.v2".
  if (!DeriveProgramFileName(field, fieldSize, out)) return false;
  *std::strchr(out, '.') = '\0';
  return true;
}
