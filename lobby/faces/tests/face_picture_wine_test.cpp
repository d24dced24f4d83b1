// The chosen picture file through the image library into MyFace.png, compared by pixels.
#include "lobby/faces/win/face_picture_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The process id in the name keeps test runs at the same time apart. GetTempPathW ends the folder
// with a backslash, so the name can follow directly.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"faces_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// CREATE_ALWAYS replaces what an earlier run left behind, and a short write counts as a failure.
bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A missing file or a short read gives an empty vector, which the callers notice when the PNG does
// not decode.
std::vector<std::uint8_t> ReadBytes(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) || read != bytes.size()) bytes.clear();
  CloseHandle(file);
  return bytes;
}

// A 4 x 2 picture of eight colours.
tagFacePicture Fixture() {
  tagFacePicture p;
  p.width = 4;
  p.height = 2;
  // The multiples 1 to 8 keep the colours distinct, so a swapped pixel, row or channel shows up in
  // the comparison.
  for (int i = 0; i < 8; ++i) {
    const std::uint32_t c = 0x102030u * std::uint32_t(i + 1);
    p.rgb.push_back(std::uint8_t(c >> 16));
    p.rgb.push_back(std::uint8_t(c >> 8));
    p.rgb.push_back(std::uint8_t(c));
  }
  return p;
}

// The fixture as a 24-bit bitmap file (rows of 12 bytes need no padding).
std::vector<std::uint8_t> FixtureBitmap(const tagFacePicture& p) {
  std::vector<std::uint8_t> file(54 + p.rgb.size(), 0);
  // Stores the low n bytes of v with the lowest first: put(2, 78, 4) writes 4E 00 00 00.
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + i] = std::uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, std::uint32_t(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, std::uint32_t(p.width), 4);
  // A positive height means that the bottom row is stored first.
  put(22, std::uint32_t(p.height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // y counts stored rows: stored row 0 takes picture row 1, and stored row 1 takes picture row
      // 0.
      const std::size_t from = (std::size_t(p.height - 1 - y) * p.width + x) * 3;
      const std::size_t to = 54 + (std::size_t(y) * p.width + x) * 3;
      // A 24-bit bitmap holds blue, green, red, the reverse of the order in rgb.
      file[to] = p.rgb[from + 2];
      file[to + 1] = p.rgb[from + 1];
      file[to + 2] = p.rgb[from];
    }
  return file;
}

// A failed ASSERT leaves only this function, so the calling test still goes on to delete its
// chosen file.
void ExpectUploadHoldsTheStretchedFixture(const std::wstring& chosen) {
  tagFacePicture loaded;
  ASSERT_TRUE(LoadFacePictureFile(chosen.c_str(), loaded));
  EXPECT_EQ(loaded.width, 4);
  EXPECT_EQ(loaded.height, 2);
  EXPECT_EQ(loaded.rgb, Fixture().rgb) << "the file's own pixels";

  const std::wstring upload = TempPath(L"MyFace.png");
  ASSERT_TRUE(WriteFaceUpload(loaded, upload.c_str()));
  const std::vector<std::uint8_t> png = ReadBytes(upload);
  // Deleted before the checks, so a picture that does not decode leaves no file behind.
  DeleteFileW(upload.c_str());
  tagFacePicture sent;
  ASSERT_TRUE(drive::DecodeStoredPng(png.data(), png.size(), sent));
  // Built from the fixture and not from loaded, so a loading error cannot hide in both sides of
  // the comparison.
  tagFacePicture expected;
  ASSERT_TRUE(StretchFacePicture(Fixture(), expected));
  EXPECT_EQ(sent.width, 100);
  EXPECT_EQ(sent.height, 100);
  EXPECT_EQ(sent.rgb, expected.rgb);
}

TEST(FacePictureFile, BitmapBecomesTheUploadedFace) {
  const std::wstring chosen = TempPath(L"chosen.bmp");
  ASSERT_TRUE(WriteBytes(chosen, FixtureBitmap(Fixture())));
  ExpectUploadHoldsTheStretchedFixture(chosen);
  DeleteFileW(chosen.c_str());
}

TEST(FacePictureFile, PngBecomesTheUploadedFace) {
  const std::wstring chosen = TempPath(L"chosen.png");
  ASSERT_TRUE(WriteBytes(chosen, drive::EncodePng(Fixture())));
  ExpectUploadHoldsTheStretchedFixture(chosen);
  DeleteFileW(chosen.c_str());
}

TEST(FacePictureFile, FileThatIsNoPictureIsRefused) {
  const std::wstring chosen = TempPath(L"not.png");
  ASSERT_TRUE(WriteBytes(chosen, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
  // Filled beforehand, so a refusal that still overwrote the output would be seen.
  tagFacePicture picture = Fixture();
  EXPECT_FALSE(LoadFacePictureFile(chosen.c_str(), picture));
  EXPECT_EQ(picture.width, 4) << "left as it was";
  EXPECT_FALSE(LoadFacePictureFile(TempPath(L"missing.png").c_str(), picture));
  DeleteFileW(chosen.c_str());
  // An empty picture must be refused before a file is created; the next line checks that none
  // exists.
  EXPECT_FALSE(WriteFaceUpload(tagFacePicture{}, TempPath(L"never.png").c_str()));
  EXPECT_EQ(GetFileAttributesW(TempPath(L"never.png").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
