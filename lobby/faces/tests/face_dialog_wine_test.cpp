// The face dialog as a real window: a chosen picture file shows in both previews as exactly the
// picture that the upload sends.
#include "lobby/faces/win/face_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/faces/tests/face_fakes.h"
#include "lobby/faces/win/face_dialog_ids.h"
#include "platform/winui/message_box.h"
#include "tools/drive/win/drive.h"

namespace {

// GetTempPathW ends its path with a backslash, so the name is appended directly. The process id
// keeps parallel runs apart, and repeated calls give the same path, so fixture, host and dialog
// agree on the folder.
std::wstring TempFolder() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"faces_dialog_" + std::to_wstring(GetCurrentProcessId());
}

// Four colour quarters, 40 x 40.
tagFacePicture Quarters() {
  tagFacePicture p;
  p.width = 40;
  p.height = 40;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Red and green on top, blue and yellow below: with four different colours a flipped axis or
      // swapped channels would show in the comparison.
      const std::uint32_t c = y < 20 ? (x < 20 ? 0xFF0000u : 0x00FF00u) : (x < 20 ? 0x0000FFu : 0xFFFF00u);
      p.rgb.push_back(std::uint8_t(c >> 16));
      p.rgb.push_back(std::uint8_t(c >> 8));
      p.rgb.push_back(std::uint8_t(c));
    }
  return p;
}

// The upload read from the MyFace.png the dialog wrote.
class CDiskFaceHost : public CFakeFaceHost {
 public:
  // Replaces the in-memory upload of the base class, so the queue sends the bytes the dialog
  // really put on disk. A short read counts as a failure.
  bool ReadUploadFile(std::vector<BYTE>& out) override {
    HANDLE f = CreateFileW((TempFolder() + L"\\MyFace.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    out.resize(GetFileSize(f, nullptr));
    DWORD read = 0;
    const bool ok = ReadFile(f, out.data(), DWORD(out.size()), &read, nullptr) && read == out.size();
    CloseHandle(f);
    return ok;
  }
};

// Answers the file choice from `file` instead of opening a chooser, which would block the test; an
// empty `file` acts as a cancelled choice.
class CScriptedFaceDialog : public CCustomFaceDialog {
 public:
  using CCustomFaceDialog::CCustomFaceDialog;
  std::wstring file;

 protected:
  bool ChooseFile(std::wstring& path) override {
    if (file.empty()) return false;
    path = file;
    return true;
  }
};

// Handles what is already queued and returns without waiting, so pending paints are done before
// pixels are read.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The coordinates are relative to the window's client area. The colour comes from the screen, so
// the window must be visible and uncovered.
COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

class FaceDialogWineTest : public ::testing::Test {
 protected:
  // The message box override is installed before the queue and the dialog are built, so a box is
  // recorded and answered with OK instead of waiting for a user.
  FaceDialogWineTest()
      : boxes([this](HWND, const char* text, const char*, UINT) {
          messages.push_back(text);
          return IDOK;
        }),
        queue(link, host, own),
        dialog(queue, own, TempFolder()) {
    own.dwUserID = 42;
    link.linked = true;
    CreateDirectoryW(TempFolder().c_str(), nullptr);
    chosen = TempFolder() + L"\\chosen.png";
    const std::vector<std::uint8_t> png = drive::EncodePng(Quarters());
    HANDLE f = CreateFileW(chosen.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, png.data(), DWORD(png.size()), &written, nullptr);
    CloseHandle(f);
  }
  ~FaceDialogWineTest() override {
    // The window goes first, while the dialog and the queue it refers to still exist. The files go
    // before the folder, because RemoveDirectoryW removes only an empty one.
    if (dialog.IsWindow()) DestroyWindow(dialog.GetSafeHwnd());
    DeleteFileW(chosen.c_str());
    DeleteFileW((TempFolder() + L"\\MyFace.png").c_str());
    RemoveDirectoryW(TempFolder().c_str());
  }

  // Declared before `boxes`, whose callback appends to it: members are destroyed in reverse order,
  // so the list outlives the callback.
  std::vector<std::string> messages;
  winui::CMessageBoxOverride boxes;
  tagOwnUserBlock own{};
  CFakeFaceLink link;
  CDiskFaceHost host;
  CFaceQueue queue;
  CScriptedFaceDialog dialog;
  std::wstring chosen;
};

TEST_F(FaceDialogWineTest, ChosenPictureIsPreviewedAndUploadedAsItIs) {
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.ShowWindow(SW_SHOW);
  Pump();
  HWND hwnd = dialog.GetSafeHwnd();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_FACE_UPLOAD))) << "nothing chosen yet";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_FACE_DELETE))) << "no custom face";

  dialog.file = chosen;
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_FACE_BROWSE, BN_CLICKED), 0);
  // SendMessageW returned after the click was handled; this paints the invalidated area at once
  // rather than when the queue runs dry.
  UpdateWindow(hwnd);
  Pump();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_FACE_UPLOAD)));

  // The large preview is the face pixel for pixel; the small one shows the same quarters.
  tagFacePicture face;
  ASSERT_TRUE(StretchFacePicture(Quarters(), face));
  // The colour border at 20 of 40 source pixels lands at 50 of 100, so 49 and 50 lie on either
  // side of it, while 0 and 99 check the outer edges.
  for (int y : {0, 49, 50, 99})
    for (int x : {0, 49, 50, 99}) {
      const std::uint32_t rgb = face.Pixel(x, y);
      // The large preview starts at (50, 75), so face pixel (49, 99) is read at (99, 174). Picture
      // pixels are 0xRRGGBB but a COLORREF keeps red in its low byte, hence the split through RGB.
      EXPECT_EQ(ScreenPixel(hwnd, 50 + x, 75 + y), RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)) << x << "," << y;
    }
  // The small preview starts at (235, 105); offset 10 falls in its red quarter and offset 40 in
  // its yellow one.
  EXPECT_EQ(ScreenPixel(hwnd, 235 + 10, 105 + 10), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(hwnd, 235 + 40, 105 + 40), RGB(255, 255, 0));
  drive::SaveWindowPng(hwnd, drive::ArtifactFolder() + L"face_dialog.png");

  // Cover the dialog: the upload still sends the chosen picture, not the screen.
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 2000, 2000, nullptr,
                               nullptr, nullptr, nullptr);
  Pump();
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_FACE_UPLOAD, BN_CLICKED), 0);
  // The host only notes the timer's interval, so the ticks are given by hand, at most 100 of them.
  for (int i = 0; i < 100 && queue.Uploading(); ++i) queue.OnFaceTimer();
  DestroyWindow(cover);
  ASSERT_FALSE(link.sent.empty()) << (messages.empty() ? "" : messages[0]);
  std::vector<BYTE> sentFile;
  for (const auto& sent : link.sent) sentFile.insert(sentFile.end(), sent.body.begin() + 8, sent.body.end());
  tagFacePicture sentPicture;
  ASSERT_TRUE(drive::DecodeStoredPng(sentFile.data(), sentFile.size(), sentPicture));
  EXPECT_EQ(sentPicture.rgb, face.rgb);
}

TEST_F(FaceDialogWineTest, FileThatIsNoPictureSaysSo) {
  ASSERT_TRUE(dialog.Create(nullptr));
  HWND hwnd = dialog.GetSafeHwnd();
  // The fixture creates only chosen.png, so this path names no file and the load must fail.
  dialog.file = TempFolder() + L"\\missing.png";
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_FACE_BROWSE, BN_CLICKED), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kFaceLoadFailed);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_FACE_UPLOAD)));
}

}  // namespace
