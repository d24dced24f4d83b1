/*
 * Builds table layout files in memory, version 1 with 8 chairs and version 2 with 100, and checks
 * what ParseTableFrame makes of intact and damaged ones. The builders put distinct values at fixed
 * offsets, so a field read from the wrong place shows up as a wrong number. With and Resized spoil
 * a good file in one respect for the refusal cases. The remaining tests cover the helpers around
 * the layout: name alignment, text position and the folder name taken from a program name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lobby/tables/table_frame.h"

namespace {

// memcpy copes with an unaligned offset, but nothing checks the bounds: the whole value must lie
// inside the vector.
void PutWord(std::vector<BYTE>& f, std::size_t at, WORD v) { std::memcpy(&f[at], &v, 2); }
void PutLong(std::vector<BYTE>& f, std::size_t at, LONG v) { std::memcpy(&f[at], &v, 4); }

// A version 1 file written byte by byte at the offsets of the format.
std::vector<BYTE> V1File(WORD version = 1) {
  std::vector<BYTE> f(408, 0);
  PutWord(f, 0, 408);
  PutWord(f, 2, version);
  PutLong(f, 4, 0x00112233);  // name colour
  PutLong(f, 12, 0x00445566); // number colour
  PutLong(f, 16, 77);         // lock x
  PutLong(f, 20, 88);         // lock y
  PutLong(f, 40, 1);          // number rectangle
  PutLong(f, 44, 2);
  PutLong(f, 48, 3);
  PutLong(f, 52, 4);
  // Rectangles take 16 bytes per chair, points 8 and alignment words 4, so the arrays follow each
  // other without gaps: 56 + 128 = 184, 184 + 128 = 312, 312 + 64 = 376, 376 + 32 = 408.
  for (int i = 0; i < 8; ++i) {
    PutLong(f, 56 + 16 * i, 100 + i);          // name left
    PutLong(f, 184 + 16 * i, 10 + i);          // face left
    PutLong(f, 184 + 16 * i + 4, 20 + i);      // face top
    PutLong(f, 312 + 8 * i, 300 + i);          // ready x
    PutLong(f, 376 + 4 * i, DWORD(0x20 + i));  // alignment
  }
  return f;
}

// Fills only the last chair, which proves the full 100-entry arrays: its face lies at 1656 + 1584
// = 3240, and its alignment word at 4056 + 396 = 4452 ends exactly at the file's end.
std::vector<BYTE> V2File(WORD version) {
  std::vector<BYTE> f(4456, 0);
  PutWord(f, 0, 4456);
  PutWord(f, 2, version);
  PutLong(f, 1656 + 16 * 99, 5);       // face left of the last chair
  PutLong(f, 1656 + 16 * 99 + 8, 60);  // its right
  PutLong(f, 4056 + 4 * 99, 0x44);
  return f;
}

TEST(TableFrame, VersionOneIsWidenedToHundredChairs) {
  const std::vector<BYTE> file = V1File();
  tagTableLayout layout;
  ASSERT_EQ(ParseTableFrame(file.data(), file.size(), &layout), enTableFrameResult::Ok);
  EXPECT_EQ(layout.crName, 0x00112233u);
  EXPECT_EQ(layout.crNumber, 0x00445566u);
  EXPECT_EQ(layout.lLockX, 77);
  EXPECT_EQ(layout.lLockY, 88);
  EXPECT_EQ(layout.rcNumber.bottom, 4);
  // Only left and top of a face come from the file.
  EXPECT_EQ(layout.rcFace[0].left, 10);
  EXPECT_EQ(layout.rcFace[0].top, 20);
  // The right and bottom edges are the corner plus 95. V1File leaves both at zero in the file, so
  // copying them would fail here.
  EXPECT_EQ(layout.rcFace[0].right, 105);
  EXPECT_EQ(layout.rcFace[0].bottom, 115);
  EXPECT_EQ(layout.rcFace[7].right, 17 + 95);
  EXPECT_EQ(layout.rcName[7].left, 107);
  EXPECT_EQ(layout.ptReady[7].x, 307);
  EXPECT_EQ(layout.dwNameAlign[7], 0x27u);
  // Chairs beyond the eight are empty.
  EXPECT_EQ(layout.rcFace[8].right, 0);
  EXPECT_EQ(layout.rcName[99].left, 0);
  EXPECT_EQ(layout.dwNameAlign[8], 0u);
}

// The length of 4456 bytes alone selects this format; the version word is passed on unjudged.
TEST(TableFrame, VersionTwoTakesAnyVersionWord) {
  for (WORD version : {WORD(0), WORD(2), WORD(0xFFFF)}) {
    const std::vector<BYTE> file = V2File(version);
    tagTableLayout layout;
    ASSERT_EQ(ParseTableFrame(file.data(), file.size(), &layout), enTableFrameResult::Ok) << version;
    EXPECT_EQ(layout.wVersion, version);
    EXPECT_EQ(layout.rcFace[99].left, 5);
    // Unlike in version 1, the right edge is the file's own; corner plus 95 would give 100.
    EXPECT_EQ(layout.rcFace[99].right, 60);
    EXPECT_EQ(layout.dwNameAlign[99], 0x44u);
  }
}

struct tagDamaged {
  const char* what;
  std::vector<BYTE> file;
  enTableFrameResult result;
};

std::vector<BYTE> With(std::vector<BYTE> f, std::size_t at, WORD v) {
  PutWord(f, at, v);
  return f;
}

// The size word keeps its old value, so these cases also show that a wrong length is reported as
// such.
std::vector<BYTE> Resized(std::vector<BYTE> f, std::size_t n) {
  f.resize(n);
  return f;
}

TEST(TableFrame, DamagedFilesAreRefusedAndLeaveTheLayout) {
  const tagDamaged cases[] = {
      {"empty", {}, enTableFrameResult::BadLength},
      {"v2 one byte short", Resized(V2File(2), 4455), enTableFrameResult::BadLength},
      {"v2 one byte long", Resized(V2File(2), 4457), enTableFrameResult::BadLength},
      {"v1 one byte short", Resized(V1File(), 407), enTableFrameResult::BadLength},
      {"v2 wrong size word", With(V2File(2), 0, 4455), enTableFrameResult::BadSizeWord},
      {"v2 size word of v1", With(V2File(2), 0, 408), enTableFrameResult::BadSizeWord},
      {"v1 wrong size word", With(V1File(), 0, 4456), enTableFrameResult::BadSizeWord},
      {"v1 with version 2", V1File(2), enTableFrameResult::BadVersion},
      {"v1 with version 0", V1File(0), enTableFrameResult::BadVersion},
  };
  for (const tagDamaged& c : cases) {
    tagTableLayout layout;
    // The fill pattern makes any write visible: a refused file must leave the caller's layout as
    // it was.
    std::memset(&layout, 0x5A, sizeof(layout));
    const BYTE* data = c.file.empty() ? nullptr : c.file.data();
    EXPECT_EQ(ParseTableFrame(data, c.file.size(), &layout), c.result) << c.what;
    EXPECT_EQ(layout.wSize, 0x5A5A) << c.what;
    EXPECT_EQ(layout.dwNameAlign[99], 0x5A5A5A5Au) << c.what;
  }
}

TEST(TableFrame, HostileFaceCornerWrapsWithoutFault) {
  std::vector<BYTE> file = V1File();
  // This is the left edge of chair 0's face. Adding 95 to it exceeds the largest LONG, so only the
  // left edge is asserted below.
  PutLong(file, 184, 0x7FFFFFF0);
  tagTableLayout layout;
  ASSERT_EQ(ParseTableFrame(file.data(), file.size(), &layout), enTableFrameResult::Ok);
  EXPECT_EQ(layout.rcFace[0].left, 0x7FFFFFF0);
}

// Without any bits a name is right-aligned at the top. When both bits of a direction are set, 0x04
// wins over 0x02 and 0x20 over 0x40.
TEST(TableFrame, NameAlignment) {
  struct {
    DWORD bits;
    enAlignH h;
    enAlignV v;
  } const cases[] = {
      {0x00, enAlignH::Right, enAlignV::Top},      {0x02, enAlignH::Center, enAlignV::Top},
      {0x04, enAlignH::Left, enAlignV::Top},       {0x06, enAlignH::Left, enAlignV::Top},
      {0x40, enAlignH::Right, enAlignV::Bottom},   {0x20, enAlignH::Right, enAlignV::Center},
      {0x60, enAlignH::Right, enAlignV::Center},   {0x42, enAlignH::Center, enAlignV::Bottom},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameAlignH(c.bits), c.h) << std::hex << c.bits;
    EXPECT_EQ(NameAlignV(c.bits), c.v) << std::hex << c.bits;
  }
}

TEST(TableFrame, NameTextTopMovesDownByTheSpareHeight) {
  const tagLayoutRect rect{0, 10, 80, 40};  // 30 high
  EXPECT_EQ(NameTextTop(rect, 12, enAlignV::Top), 10);
  // The spare height is 30 - 12 = 18: centring adds half of it, the bottom all of it.
  EXPECT_EQ(NameTextTop(rect, 12, enAlignV::Center), 19);
  EXPECT_EQ(NameTextTop(rect, 12, enAlignV::Bottom), 28);
  // A text taller than its rectangle never starts above the top.
  EXPECT_EQ(NameTextTop(rect, 50, enAlignV::Bottom), 10);
  // Unclamped, the spare height of 30 - 50 = -20 would put the text at 0 here and at -10 for
  // Bottom.
  EXPECT_EQ(NameTextTop(rect, 50, enAlignV::Center), 10);
}

// The name is cut at its first dot, so "a.b.c" gives "a". Separators, a colon or nothing before
// the dot refuse it, which keeps the result a single folder name.
TEST(TableFrame, FolderIsTheBareProgramName) {
  struct {
    const char* program;
    const char* folder;  // null: refused
  } const cases[] = {
      {"Dove.exe", "Dove"},
      {"Kestova.EXE", "Kestova"},
      {"NoExtension", "NoExtension"},
      {"a.b.c", "a"},
      {"..\\..\\Windows.exe", nullptr},
      {"sub\\Game.exe", nullptr},
      {"sub/Game.exe", nullptr},
      {"C:Game.exe", nullptr},
      {".exe", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    // The preset "x" shows that a refusal empties the output instead of leaving old text in it.
    char out[32] = "x";
    const bool ok = TableFolderFromProgram(c.program, std::strlen(c.program) + 1, out, sizeof(out));
    EXPECT_EQ(ok, c.folder != nullptr) << c.program;
    EXPECT_STREQ(out, c.folder != nullptr ? c.folder : "") << c.program;
  }
  // A field without its NUL ends at its size.
  const char field[4] = {'A', 'B', 'C', 'D'};
  // Eight bytes hold seven characters and the NUL, too few for the eleven of "Toolongname".
  char out[8];
  ASSERT_TRUE(TableFolderFromProgram(field, sizeof(field), out, sizeof(out)));
  EXPECT_STREQ(out, "ABCD");
  // A name longer than the output is refused, not cut.
  EXPECT_FALSE(TableFolderFromProgram("Toolongname.exe", 16, out, sizeof(out)));
}

// The whole name must match, not just its beginning, and null counts as no match.
TEST(TableFrame, SpecialFoldersIgnoreCase) {
  EXPECT_TRUE(IsSingleTableFolder("kestova"));
  EXPECT_TRUE(IsSingleTableFolder("KESTOVA"));
  EXPECT_FALSE(IsSingleTableFolder("Kestovax"));
  EXPECT_FALSE(IsSingleTableFolder(nullptr));
  EXPECT_TRUE(IsSpriteFolder("Pevrana"));
  EXPECT_FALSE(IsSpriteFolder("Dove"));
}

}  // namespace
