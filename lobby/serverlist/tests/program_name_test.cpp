/*
 * Tests which process names are accepted as bare program file names and which client folder is
 * derived from them. The table drives both derivations with the same field, so they have to agree
 * on what is refused. The tests after it cover the limits of the field, where a name must find its
 * NUL inside the given size, and the plain file name check that asks for no extension.
 */
#include "lobby/serverlist/program_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NameCase {
  const char* name;
  bool program;        // accepted as a program file name
  const char* folder;  // folder derived, when accepted
};

class ProgramNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProgramNameTest, AcceptsOnlyBareProgramNames) {
  const NameCase& c = GetParam();
  // The zero fill supplies the NUL that memcpy leaves out, so each name in the table must be
  // shorter than the field.
  char field[kProgramNameSize] = {};
  std::memcpy(field, c.name, std::strlen(c.name));
  char out[kProgramNameSize];
  // Filling the output with 'z' shows that a refusal really empties it and does not just leave it
  // alone.
  std::memset(out, 'z', sizeof(out));
  ASSERT_EQ(DeriveProgramFileName(field, sizeof(field), out), c.program);
  if (c.program) {
    EXPECT_STREQ(out, c.name);
    char folder[kProgramNameSize];
    ASSERT_TRUE(DeriveClientFolderName(field, sizeof(field), folder));
    EXPECT_STREQ(folder, c.folder);
  } else {
    EXPECT_STREQ(out, "");
    char folder[kProgramNameSize];
    EXPECT_FALSE(DeriveClientFolderName(field, sizeof(field), folder));
  }
}

// The folder ends at the first dot, so "a.b.exe" gives "a". The extension matches in either case.
// Windows device names are refused with an extension as well, and also when more follows, as in
// "nul.x.exe".
INSTANTIATE_TEST_SUITE_P(
    Names, ProgramNameTest,
    ::testing::Values(NameCase{"Dove.exe", true, "Dove"}, NameCase{"Ferrundo.EXE", true, "Ferrundo"},
                      NameCase{"game_2-b.exe", true, "game_2-b"}, NameCase{"a.b.exe", true, "a"},
                      NameCase{"斗地主.exe", true, "斗地主"}, NameCase{"..\\x.exe", false, nullptr},
                      NameCase{"C:\\x.exe", false, nullptr}, NameCase{"C:x.exe", false, nullptr},
                      NameCase{"\\\\host\\share\\x.exe", false, nullptr}, NameCase{"dir/x.exe", false, nullptr},
                      NameCase{"x.exe /c calc", false, nullptr}, NameCase{"\"x.exe\"", false, nullptr},
                      NameCase{"x .exe", false, nullptr}, NameCase{"x*.exe", false, nullptr},
                      NameCase{"x|y.exe", false, nullptr}, NameCase{"x%s.exe", false, nullptr},
                      NameCase{"x..exe", false, nullptr}, NameCase{".exe", false, nullptr},
                      NameCase{"x.exe.", false, nullptr}, NameCase{"x.dll", false, nullptr},
                      NameCase{"exe", false, nullptr}, NameCase{"", false, nullptr},
                      NameCase{"CON.exe", false, nullptr}, NameCase{"nul.x.exe", false, nullptr},
                      NameCase{"com1.exe", false, nullptr}, NameCase{"Lpt9.exe", false, nullptr},
                      NameCase{"conin$.exe", false, nullptr}, NameCase{"x\x01.exe", false, nullptr},
                      NameCase{"x\xFF.exe", false, nullptr},
                      // A lead byte whose trail byte reads as a separator.
                      NameCase{"\x95\\.exe", false, nullptr}, NameCase{"\x95|.exe", false, nullptr},
                      // A lead byte without any trail.
                      NameCase{"x.exe\xB6", false, nullptr}));

TEST(ProgramName, RefusesAFieldWithoutItsNul) {
  char field[kProgramNameSize];
  std::memset(field, 'a', sizeof(field));
  // The extension fills the last four bytes, so the missing NUL is the only thing wrong with this
  // name.
  std::memcpy(field + sizeof(field) - 4, ".exe", 4);
  char out[kProgramNameSize];
  EXPECT_FALSE(DeriveProgramFileName(field, sizeof(field), out));
  // The same name with room for its NUL is fine.
  field[sizeof(field) - 5] = '\0';
  // Five bytes are copied, the extension and its NUL. They end at size - 5, exactly where the NUL
  // was put, and the old ".exe" behind it no longer counts.
  std::memcpy(field + sizeof(field) - 9, ".exe", 5);
  EXPECT_TRUE(DeriveProgramFileName(field, sizeof(field), out));
}

TEST(ProgramName, ReadsNoFurtherThanTheFieldSize) {
  // Only the first 3 bytes belong to the field: no NUL among them.
  const char text[] = "abc.exe";
  // The array has 8 bytes with its NUL, so the second call sees the whole name where the first
  // sees just "abc".
  char out[kProgramNameSize];
  EXPECT_FALSE(DeriveProgramFileName(text, 3, out));
  EXPECT_TRUE(DeriveProgramFileName(text, sizeof(text), out));
  EXPECT_FALSE(DeriveProgramFileName(nullptr, 8, out));
}

// "aux" is refused although it has no extension, since Windows reserves the bare device name too.
TEST(ProgramName, BareFileNameNeedsNoExtension) {
  EXPECT_TRUE(IsBareFileName("TableFrame"));
  EXPECT_FALSE(IsBareFileName("aux"));
  EXPECT_FALSE(IsBareFileName("a\\b"));
  EXPECT_FALSE(IsBareFileName(nullptr));
}

}  // namespace
