// Custom face files as the face images component draws them: "CustomFace\<user>_<version>.png"
// beside the program, found by the whole version, stretched into the place asked for; a face
// without its file falls back to the built-in face (or is not drawn, for the own panel).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/component_loader.h"
#include "lobby/faces/face_picture.h"
#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Left half red, right half blue.
tagFacePicture Halves() {
  tagFacePicture p;
  p.width = p.height = kFaceSide;
  for (int y = 0; y < kFaceSide; ++y)
    for (int x = 0; x < kFaceSide; ++x) {
      p.rgb.push_back(x < 50 ? 255 : 0);
      p.rgb.push_back(0);
      p.rgb.push_back(x < 50 ? 0 : 255);
    }
  return p;
}

class FaceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    userId_ = 700000 + GetCurrentProcessId() % 1000;
    folder_ = ProgramFolder() + L"CustomFace";
    CreateDirectoryW(folder_.c_str(), nullptr);
    ASSERT_TRUE(loader_.LoadComponent()) << loader_.GetError();
    faces_ = loader_.Get<IFaceResource>();
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 120, 120);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, 120, 120};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    DeleteFileW(Path(300).c_str());
  }
  std::wstring Path(DWORD version) const {
    wchar_t name[64];
    std::swprintf(name, 64, L"\\%lu_%lu.png", static_cast<unsigned long>(userId_), static_cast<unsigned long>(version));
    return folder_ + name;
  }
  void Write(DWORD version, const std::vector<std::uint8_t>& png) {
    HANDLE f = CreateFileW(Path(version).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, png.data(), DWORD(png.size()), &written, nullptr);
    CloseHandle(f);
  }

  CComponentLoader loader_{IID_IFaceResource, VER_INTERFACE_DEFAULT, ULLAVEN_FACTORY, ULLAVEN_MODULE};
  IFaceResource* faces_ = nullptr;
  DWORD userId_ = 0;
  std::wstring folder_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(FaceFilesTest, CustomFaceIsDrawnFromItsFileUnderTheWholeVersion) {
  EXPECT_FALSE(faces_->DrawCustomFace(dc_, 5, 5, userId_, 300, 36, 36)) << "no file yet: the caller draws its own";
  Write(300, EncodeFacePng(Halves()));
  ASSERT_TRUE(faces_->DrawCustomFace(dc_, 5, 5, userId_, 300, 36, 36));
  EXPECT_EQ(GetPixel(dc_, 8, 22), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 38, 22), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 45, 22), RGB(255, 255, 255)) << "nothing beyond 36 x 36";
  EXPECT_FALSE(faces_->DrawCustomFace(dc_, 5, 5, userId_, 300 & 0xFF, 36, 36)) << "never the low byte's file";
  // The room's chair: the user's face with its custom version, the built-in face without one.
  ASSERT_TRUE(faces_->DrawUserFace(dc_, 60, 60, 3, userId_, 300, 0));
  EXPECT_EQ(GetPixel(dc_, 62, 76), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 89, 76), RGB(0, 0, 255));
  ASSERT_TRUE(faces_->DrawUserFace(dc_, 60, 60, 3, userId_, 301, 0));
  EXPECT_NE(GetPixel(dc_, 62, 76), RGB(255, 0, 0)) << "another version is not this file";
}

TEST_F(FaceFilesTest, FileThatIsNoPictureIsNotDrawnAndAReplacedFileIsReadAgain) {
  Write(300, {1, 2, 3, 4, 5});
  EXPECT_FALSE(faces_->DrawCustomFace(dc_, 5, 5, userId_, 300, 36, 36));
  EXPECT_TRUE(faces_->DrawUserFace(dc_, 5, 5, 3, userId_, 300, 0)) << "the built-in face instead";
  Write(300, EncodeFacePng(Halves()));
  // Written again within the file time's resolution: a later time, as a later fetch gives.
  FILETIME later;
  SYSTEMTIME now;
  GetSystemTime(&now);
  now.wSecond = WORD((now.wSecond + 1) % 60);
  SystemTimeToFileTime(&now, &later);
  HANDLE f = CreateFileW(Path(300).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  SetFileTime(f, nullptr, nullptr, &later);
  CloseHandle(f);
  ASSERT_TRUE(faces_->DrawCustomFace(dc_, 5, 5, userId_, 300, 36, 36));
  EXPECT_EQ(GetPixel(dc_, 8, 22), RGB(255, 0, 0));
}

}  // namespace
