// Tovarin.exe after a logon against the test peer: the main frame and the hall page show their
// skin's border pictures, the frame's buttons take their pictures' sizes, and the skin switch
// (command 1003) brings every picture of skin 2. The pictures are read from the same skin
// module the lobby loads.
#include "lobby/tests/tovarin_e2e.h"

#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"
#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_image.h"
#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

class TovarinSkin : public TovarinLogon {
 protected:
  void SetUp() override {
    TovarinLogon::SetUp();
    module_ = LoadLibraryExW((ProgramFolder() + L"Caskel.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    TovarinLogon::TearDown();
  }

  // The window as it is on the screen.
  drive::tagRgbImage Capture(HWND hwnd, const wchar_t* name) {
    const std::wstring path = drive::ArtifactFolder().empty()
                                  ? ProgramFolder() + L"skin-e2e-" + name + L".png"
                                  : drive::ArtifactFolder() + L"tovarin-" + name + L".png";
    drive::tagRgbImage image;
    if (!drive::SaveWindowPng(hwnd, path)) return image;
    std::vector<std::uint8_t> data;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
      std::uint8_t buffer[65536];
      for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) data.insert(data.end(), buffer, buffer + n);
      std::fclose(f);
    }
    drive::DecodeStoredPng(data.data(), data.size(), image);
    return image;
  }

  static std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

  HWND LogOn() {
    StartPeer();
    HWND frame = LogOnToFrame();
    if (frame != nullptr) {
      SetForegroundWindow(frame);
      Sleep(1500);  // the frame and its children paint after they show
    }
    return frame;
  }

  // Corner pixels of a border picture found where the window draws it.
  void ExpectBorderDrawn(const drive::tagRgbImage& shot, int ox, int oy, int cx, int cy, DWORD pictureId,
                         const char* what) {
    CSkinImage picture;
    ASSERT_TRUE(picture.LoadFromResource(module_, pictureId)) << what;
    tagEncircleInfo info{};
    ASSERT_TRUE(CSkinAide::GetEncircleInfo(picture, info)) << what;
    ASSERT_GT(info.nLBorder, 0) << what;
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    // Left edge inside the top-left corner, below any caption button; the bottom-right corner.
    const struct {
      int sx, sy, px, py;
    } points[] = {
        {ox + info.nLBorder / 2, oy + info.nTBorder / 2, info.nLBorder / 2, info.nTBorder / 2},
        {ox + info.nLBorder / 2, oy + info.nTBorder - 1, info.nLBorder / 2, info.nTBorder - 1},
        {ox + cx - 1 - info.nRBorder / 2, oy + cy - 1 - info.nBBorder / 2, pw - 1 - info.nRBorder / 2,
         ph - 1 - info.nBBorder / 2},
    };
    for (const auto& p : points)
      EXPECT_EQ(shot.Pixel(p.sx, p.sy), Rgb(picture.GetPixel(p.px, p.py)))
          << what << " at " << p.sx << "," << p.sy << " (picture " << p.px << "," << p.py << ")";
  }

  void ExpectButtonSized(HWND frame, int id, DWORD pictureId) {
    CSkinImage strip;
    ASSERT_TRUE(strip.LoadFromResource(module_, pictureId)) << id;
    HWND button = drive::FindControl(frame, id);
    ASSERT_NE(button, nullptr) << id;
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_EQ(r.right - r.left, strip.GetWidth() / 5) << id;
    EXPECT_EQ(r.bottom - r.top, strip.GetHeight()) << id;
  }

  // The frame's and the hall page's borders, and the buttons, for skin `skin`.
  void ExpectSkin(HWND frame, int skin, const wchar_t* name) {
    const drive::tagRgbImage shot = Capture(frame, name);
    ASSERT_GT(shot.width, 0) << "screenshot";
    RECT client;
    GetClientRect(frame, &client);
    ASSERT_EQ(shot.width, client.right);
    ExpectBorderDrawn(shot, 0, 0, shot.width, shot.height, SkinResourceId(skin, SKIN_FRAME_BASE, 2), "frame border");

    HWND hall = drive::FindControlByClass(frame, L"#32770", 0);
    ASSERT_NE(hall, nullptr);
    RECT page;
    GetWindowRect(hall, &page);
    RECT outer;
    GetWindowRect(frame, &outer);
    ExpectBorderDrawn(shot, page.left - outer.left, page.top - outer.top, page.right - page.left,
                      page.bottom - page.top, SkinResourceId(skin, SKIN_HALL_BASE, 2), "hall border");

    ExpectButtonSized(frame, 1000, SkinResourceId(skin, SKIN_FRAME_BASE, 16));
    ExpectButtonSized(frame, 1002, SkinResourceId(skin, SKIN_FRAME_BASE, 17));
    ExpectButtonSized(frame, 1001, SkinResourceId(skin, SKIN_FRAME_BASE, 18));
    ExpectButtonSized(frame, 1010, SkinResourceId(skin, SKIN_FRAME_BASE, 20));
    ExpectButtonSized(frame, 1004, SkinResourceId(skin, SKIN_FRAME_BASE, 33));
    ExpectButtonSized(frame, 1038, SkinResourceId(skin, SKIN_FRAME_BASE, 32));
    ExpectButtonSized(frame, 21015, SkinResourceId(skin, SKIN_FRAME_BASE, 23));
    ExpectButtonSized(hall, 101, SkinResourceId(skin, SKIN_HALL_BASE, 8));
    ExpectButtonSized(hall, 102, SkinResourceId(skin, SKIN_HALL_BASE, 12));
    // The own user panel takes its left picture's height.
    CSkinImage left;
    ASSERT_TRUE(left.LoadFromResource(module_, SkinResourceId(skin, SKIN_PANEL_BASE, 0)));
    HWND panel = drive::FindControl(frame, 272);
    ASSERT_NE(panel, nullptr);
    RECT r;
    GetWindowRect(panel, &r);
    EXPECT_EQ(r.bottom - r.top, left.GetHeight());
    // The hall page is in front: its tab shows the active page tab, and the server tab the
    // active left tab beside the inactive friends tab (their texts cover a part of them).
    const double hallActive = ButtonMatch(frame, 1038, SkinResourceId(skin, SKIN_FRAME_BASE, 32), L"hall-tab");
    const double hallInactive = ButtonMatch(frame, 1038, SkinResourceId(skin, SKIN_FRAME_BASE, 31), L"hall-tab");
    EXPECT_GT(hallActive, 0.6);
    EXPECT_GT(hallActive, hallInactive + 0.3);
    const double serversOn = ButtonMatch(frame, 21015, SkinResourceId(skin, SKIN_FRAME_BASE, 23), L"servers-tab");
    const double serversOff = ButtonMatch(frame, 21015, SkinResourceId(skin, SKIN_FRAME_BASE, 24), L"servers-tab");
    const double friendsOff = ButtonMatch(frame, 21016, SkinResourceId(skin, SKIN_FRAME_BASE, 26), L"friends-tab");
    const double friendsOn = ButtonMatch(frame, 21016, SkinResourceId(skin, SKIN_FRAME_BASE, 25), L"friends-tab");
    EXPECT_GT(serversOn, serversOff + 0.3);
    EXPECT_GT(friendsOff, friendsOn + 0.3);
    // The caption buttons carry their signs in the picture, not as text.
    std::wstring text = L"?";
    ASSERT_TRUE(drive::GetControlText(drive::FindControl(frame, 1000), text));
    EXPECT_EQ(text, L"");
  }

  // Share of the button's pixels (key colour left out) that show the normal state of
  // `pictureId`; the button is captured on its own, as a maximised frame reaches past the screen.
  double ButtonMatch(HWND frame, int id, DWORD pictureId, const wchar_t* name) {
    CSkinImage strip;
    if (!strip.LoadFromResource(module_, pictureId)) return 0;
    const drive::tagRgbImage shot = Capture(drive::FindControl(frame, id), name);
    int same = 0, counted = 0;
    for (int y = 0; y < strip.GetHeight() && y < shot.height; ++y)
      for (int x = 0; x < strip.GetWidth() / 5 && x < shot.width; ++x) {
        const COLORREF c = strip.GetPixel(x, y);
        if (c == kSkinKeyColour) continue;
        ++counted;
        same += shot.Pixel(x, y) == Rgb(c);
      }
    return counted == 0 ? 0 : double(same) / counted;
  }

  HMODULE module_ = nullptr;
};

TEST_F(TovarinSkin, FrameAndHallDrawTheirSkinAndTheSwitchBringsSkinTwo) {
  HWND frame = LogOn();
  ASSERT_NE(frame, nullptr) << Boxes();
  ExpectSkin(frame, 0, L"skinned-frame");
  if (HasFatalFailure()) return;

  // The switch button is hidden; its command comes as the button would send it.
  ASSERT_TRUE(drive::PostWindowMessage(frame, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0));
  Sleep(1500);
  ExpectSkin(frame, 2, L"skin2-frame");

  // Maximise covers the work area grown by 2 pixels (a window past the screen cannot be read
  // back under the test display, so its restore picture is not compared); restore brings the
  // maximise picture back.
  const DWORD maximize = SkinResourceId(2, SKIN_FRAME_BASE, 18), restore = SkinResourceId(2, SKIN_FRAME_BASE, 19);
  EXPECT_GT(ButtonMatch(frame, 1001, maximize, L"maximise-button"), 0.95);
  EXPECT_LT(ButtonMatch(frame, 1001, restore, L"maximise-button"), 0.95);
  RECT before;
  GetWindowRect(frame, &before);
  ASSERT_TRUE(drive::PostWindowMessage(frame, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0));
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT now{};
  EXPECT_TRUE(WaitFor([&] { return GetWindowRect(frame, &now) && now.left == work.left - 2 && now.bottom == work.bottom + 2; }, 5000))
      << now.left << "," << now.top << "," << now.right << "," << now.bottom;
  ASSERT_TRUE(drive::PostWindowMessage(frame, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0));
  EXPECT_TRUE(WaitFor([&] { return GetWindowRect(frame, &now) && EqualRect(&now, &before); }, 5000));
  Sleep(1500);
  EXPECT_GT(ButtonMatch(frame, 1001, maximize, L"restored-button"), 0.95);
  ExpectSkin(frame, 2, L"skin2-restored");
}

}  // namespace
