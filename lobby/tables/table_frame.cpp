/*
 * Checks a raw table layout by length, size word and version, and brings both file forms into one
 * struct. The other functions share no state: they decode alignment bits, place a name vertically,
 * and derive and compare table folder names.
 */
#include "lobby/tables/table_frame.h"

#include <cstring>

enTableFrameResult ParseTableFrame(const void* data, std::size_t size, tagTableLayout* layout) {
  if (data == nullptr || (size != TF_V2_SIZE && size != TF_V1_SIZE)) return enTableFrameResult::BadLength;
  WORD sizeWord;
  // Copied out rather than read through a cast, since the buffer need not be aligned.
  std::memcpy(&sizeWord, data, sizeof(sizeWord));
  if (sizeWord != size) return enTableFrameResult::BadSizeWord;
  if (size == TF_V2_SIZE) {
    std::memcpy(layout, data, TF_V2_SIZE);
    return enTableFrameResult::Ok;
  }
  tagTableLayoutV1 v1;
  std::memcpy(&v1, data, TF_V1_SIZE);
  if (v1.wVersion != TF_V1_VERSION) return enTableFrameResult::BadVersion;
  // Filled as a zeroed local and handed over at the end. The header is taken as it is, so a
  // widened layout still says wSize 408 and wVersion 1.
  tagTableLayout out{};
  // The header fields up to the number rectangle are laid out alike.
  std::memcpy(&out, &v1, offsetof(tagTableLayout, rcName));
  for (WORD i = 0; i < TF_V1_CHAIRS; ++i) {
    out.rcName[i] = v1.rcName[i];
    tagLayoutRect face = v1.rcFace[i];
    // Wrapping arithmetic: hostile corners must not be undefined behaviour.
    face.right = LONG(DWORD(face.left) + DWORD(TF_V1_FACE_SIZE));
    face.bottom = LONG(DWORD(face.top) + DWORD(TF_V1_FACE_SIZE));
    out.rcFace[i] = face;
    out.ptReady[i] = v1.ptReady[i];
    out.dwNameAlign[i] = v1.dwNameAlign[i];
  }
  *layout = out;
  return enTableFrameResult::Ok;
}

enAlignH NameAlignH(DWORD bits) {
  if (bits & TF_ALIGN_LEFT) return enAlignH::Left;
  if (bits & TF_ALIGN_CENTER) return enAlignH::Center;
  return enAlignH::Right;
}

enAlignV NameAlignV(DWORD bits) {
  if (bits & TF_ALIGN_VCENTER) return enAlignV::Center;
  if (bits & TF_ALIGN_BOTTOM) return enAlignV::Bottom;
  return enAlignV::Top;
}

LONG NameTextTop(const tagLayoutRect& rect, LONG textHeight, enAlignV align) {
  // Kept in 64 bits because extreme corners would overflow a LONG. With top 10, bottom 40 and a
  // text height of 12 the spare is 18: centred text starts at 19, bottom text at 28.
  const long long spare = (long long)rect.bottom - rect.top - textHeight;
  if (spare <= 0 || align == enAlignV::Top) return rect.top;
  const long long move = align == enAlignV::Center ? spare / 2 : spare;
  return LONG(rect.top + move);
}

bool TableFolderFromProgram(const char* program, std::size_t programSize, char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  if (program == nullptr) return false;
  std::size_t n = 0;
  while (n < programSize && program[n] != '\0' && program[n] != '.') ++n;
  // `n` has to stay below outSize to leave room for the terminator: "Dove.exe" gives n = 4 and
  // needs five bytes.
  if (n == 0 || n >= outSize) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so GBK bytes from 0x80 up are not taken for control characters where char is
    // signed.
    const unsigned char c = static_cast<unsigned char>(program[i]);
    if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      return false;
  }
  // A leading '.' (as in "..") gives an empty name, refused above.
  std::memcpy(out, program, n);
  out[n] = '\0';
  return true;
}

namespace {

bool SameNoCase(const char* a, const char* b) {
  if (a == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  // True only when both strings ended together, so a mere prefix does not match.
  return *a == *b;
}

}  // namespace

bool IsSingleTableFolder(const char* folder) { return SameNoCase(folder, "Kestova"); }
bool IsSpriteFolder(const char* folder) { return SameNoCase(folder, "Pevrana"); }
