// The own user panel above the left views: the own face and "account[member title]" once
// somebody is logged on, the panel pictures alone before. Its four pictures come from the
// panel skin record; without them it draws the plain band.
#pragma once

#include "lobby/frame/frame_layout.h"
#include "platform/components/component_interfaces.h"
#include "platform/orvane/win/web_browser.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

namespace lobby {
class CLobbyContext;
}

class CUserInfoPanel final : public CWnd {
 public:
  static constexpr int kPlainHeight = 46;

  // The own user, the face images and the panel record come from the lobby's context.
  explicit CUserInfoPanel(lobby::CLobbyContext& context) : context_(context) {}

  bool CreatePanel(HWND parent);
  // The left picture's height, the plain band's without it.
  int GetPanelHeight() const { return height_; }
  void SetLogonState(bool loggedOn);
  bool LoggedOn() const { return loggedOn_; }
  void RefreshPanel() { Invalidate(true); }
  // Takes the four pictures of the lobby's panel record again (also on a skin switch).
  void UpdateInfoPanelSkin();
  // The same from a given module and record.
  void LoadPanelSkin(HINSTANCE module, const tagPanelSkin& record);
  const CWebBrowser& MoodPage() const { return mood_; }
  const CSkinImage& Picture(int entry) const { return pictures_[entry >= 0 && entry < PANEL_SKIN_PICTURES ? entry : 0]; }

 protected:
  bool OnEraseBkgnd(HDC dc) override;
  void OnPaint(CPaintDC&) override {}

 private:
  void DrawBand(HDC dc, const RECT& client) const;

  lobby::CLobbyContext& context_;
  bool loggedOn_ = false;
  CSkinImage pictures_[PANEL_SKIN_PICTURES];
  int height_ = kPlainHeight;
  // The own mood text, a small page of the service's test host.
  CWebBrowser mood_;
};
