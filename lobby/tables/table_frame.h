// The table layout file of a game kind (TableFrame.DAT): where each chair's face, name and ready
// mark lie on the table picture. Two versions, told apart by the file length; the older one is
// widened to the newer layout when read. The file is outside input: anything that does not fit
// is refused and the output left as it was.
#pragma once

#include <cstddef>

#include "wire/types.h"

constexpr WORD TF_MAX_CHAIRS = 100;
constexpr WORD TF_V1_CHAIRS = 8;
constexpr WORD TF_V2_SIZE = 4456;
constexpr WORD TF_V1_SIZE = 408;
constexpr WORD TF_V1_VERSION = 1;
// A version 1 file gives only the face's left-top corner.
constexpr LONG TF_V1_FACE_SIZE = 95;

// Fixed-width stand-ins of the platform's rectangle and point, so the file reads the same here.
struct tagLayoutRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
static_assert(sizeof(tagLayoutRect) == 16);

struct tagLayoutPoint {
  LONG x;
  LONG y;
};
static_assert(sizeof(tagLayoutPoint) == 8);

inline bool RectContains(const tagLayoutRect& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

struct tagTableLayout {
  WORD wSize;
  WORD wVersion;
  COLORREF crName;
  DWORD dwUnused;
  COLORREF crNumber;
  LONG lLockX;
  LONG lLockY;
  tagLayoutRect rcUnused;
  tagLayoutRect rcNumber;
  tagLayoutRect rcName[TF_MAX_CHAIRS];
  tagLayoutRect rcFace[TF_MAX_CHAIRS];
  tagLayoutPoint ptReady[TF_MAX_CHAIRS];
  DWORD dwNameAlign[TF_MAX_CHAIRS];
};
static_assert(sizeof(tagTableLayout) == TF_V2_SIZE);
WIRE_OFFSET(tagTableLayout, crName, 4);
WIRE_OFFSET(tagTableLayout, crNumber, 12);
WIRE_OFFSET(tagTableLayout, lLockX, 16);
WIRE_OFFSET(tagTableLayout, rcUnused, 24);
WIRE_OFFSET(tagTableLayout, rcNumber, 40);
WIRE_OFFSET(tagTableLayout, rcName, 56);
WIRE_OFFSET(tagTableLayout, rcFace, 1656);
WIRE_OFFSET(tagTableLayout, ptReady, 3256);
WIRE_OFFSET(tagTableLayout, dwNameAlign, 4056);

struct tagTableLayoutV1 {
  WORD wSize;
  WORD wVersion;
  COLORREF crName;
  DWORD dwUnused;
  COLORREF crNumber;
  LONG lLockX;
  LONG lLockY;
  tagLayoutRect rcUnused;
  tagLayoutRect rcNumber;
  tagLayoutRect rcName[TF_V1_CHAIRS];
  tagLayoutRect rcFace[TF_V1_CHAIRS];
  tagLayoutPoint ptReady[TF_V1_CHAIRS];
  DWORD dwNameAlign[TF_V1_CHAIRS];
};
static_assert(sizeof(tagTableLayoutV1) == TF_V1_SIZE);
WIRE_OFFSET(tagTableLayoutV1, rcName, 56);
WIRE_OFFSET(tagTableLayoutV1, rcFace, 184);
WIRE_OFFSET(tagTableLayoutV1, ptReady, 312);
WIRE_OFFSET(tagTableLayoutV1, dwNameAlign, 376);

enum class enTableFrameResult {
  Ok,
  BadLength,    // neither 408 nor 4456 bytes
  BadSizeWord,  // the size word does not match the length
  BadVersion,   // a 408-byte file whose version is not 1
};

// Reads a whole file. On success `layout` holds the version 2 layout (chairs beyond a version 1
// file's eight all zero); otherwise it is untouched.
enTableFrameResult ParseTableFrame(const void* data, std::size_t size, tagTableLayout* layout);

// Name alignment bits: 0x04 left, else 0x02 centred, else right; 0x20 vertically centred, else
// 0x40 at the bottom, else at the top.
enum class enAlignH { Left, Center, Right };
enum class enAlignV { Top, Center, Bottom };
constexpr DWORD TF_ALIGN_LEFT = 0x04;
constexpr DWORD TF_ALIGN_CENTER = 0x02;
constexpr DWORD TF_ALIGN_VCENTER = 0x20;
constexpr DWORD TF_ALIGN_BOTTOM = 0x40;
enAlignH NameAlignH(DWORD bits);
enAlignV NameAlignV(DWORD bits);
// Top of a text of `textHeight` pixels in a rectangle, for the vertical alignment; the text never
// starts above the rectangle's top.
LONG NameTextTop(const tagLayoutRect& rect, LONG textHeight, enAlignV align);

// The table folder of a game kind: its client program's file name up to the first '.'. The name
// comes from the logon server and is joined into paths, so only a bare name is accepted (no path
// separators, drive, "..", control characters); false, with `out` empty, otherwise.
bool TableFolderFromProgram(const char* program, std::size_t programSize, char* out, std::size_t outSize);

// The two kinds drawn their own way, by folder name, compared without regard to case.
bool IsSingleTableFolder(const char* folder);  // the game with a single-table view
bool IsSpriteFolder(const char* folder);       // the game that draws player sprites
