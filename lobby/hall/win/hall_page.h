// The hall page (dialog 102, a child of the main frame): owns the logon server connection and
// runs the logon road of CHallLogon through it; hosts the portal web panel, which stays an
// empty pane where no web engine is installed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/component_loader.h"
#include "lobby/hall/hall_layout.h"
#include "lobby/hall/hall_logon.h"
#include "platform/components/component_interfaces.h"
#include "platform/orvane/win/web_browser.h"
#include "platform/sonteral/sonteral.h"
#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/winui/dialog.h"

namespace lobby {
class CLobbyContext;
}

// What the hall asks of the frame around it.
class IHallHost {
 public:
  virtual ~IHallHost() = default;
  virtual void OnHallLogonState(bool loggedOn) = 0;
  virtual void ShowLobbyFrame() = 0;
  virtual void CloseLobby() = 0;
  // The own face changed (the rooms hear of it, the own panel repaints) or a fetched face is on
  // disk.
  virtual void OnCustomFaceChanged(DWORD /*version*/, DWORD /*userId*/) {}
  virtual void OnCustomFaceStored(DWORD /*userId*/, DWORD /*version*/) {}
};

class CHallPage final : public CDialog, public IHallShell, public IHallConnection {
 public:
  CHallPage(IHallHost& host, ILogonForm& form, const IProfileStore& profile, lobby::CLobbyContext& context,
            CServerTreeModel& tree, const char* defaultHost);
  ~CHallPage() override;

  // Made as a child of `parent`; false when the window cannot be made.
  bool CreatePage(HWND parent);

  CHallLogon& Logon() { return logon_; }
  void BeginLogon() { logon_.BeginLogon(); }
  void PostLogonRequest() { logon_.PostLogonRequest(); }
  // The address the web panel was last sent to.
  const std::string& WebAddress() const { return web_.LocationURL(); }

  // IHallShell.
  void ShowWait(const char* text) override;
  void HideWait() override;
  int ShowMessage(const char* text, const char* caption, unsigned style) override;
  void PostCommand(int id) override { PostMessage(WM_COMMAND, WPARAM(id), 0); }
  void ShowAccountNotice() override;
  void SetUserPanelLogon(bool loggedOn) override { host_.OnHallLogonState(loggedOn); }
  void SetPortalAddress(const char* address) override;
  void NavigatePortal(const char* address) override { NavigateHallBrowser(address, false); }
  void EnableWebPanel() override { web_.EnableBrowser(true); }
  void SetWebCookies() override;
  void ShowFrame() override { host_.ShowLobbyFrame(); }
  void FetchLobby() override;
  void CloseLobby() override { host_.CloseLobby(); }
  bool OwnFaceFileLoads(DWORD userId, DWORD version) override;

  // IFaceHost.
  void StartFaceTimer(unsigned ms) override { SetTimer(kFaceTimer, ms); }
  void StopFaceTimer() override { KillTimer(kFaceTimer); }
  bool WriteFaceFile(DWORD userId, DWORD version, const BYTE* data, DWORD size) override;
  void DeleteFaceFile(DWORD userId, DWORD version) override;
  bool ReadUploadFile(std::vector<BYTE>& out) override;
  bool MoveUploadFile(DWORD userId, DWORD version) override;
  bool PrepareReupload(DWORD userId, DWORD version) override;
  void OnFaceStored(DWORD userId, DWORD version) override { host_.OnCustomFaceStored(userId, version); }
  void OnOwnFaceChanged(DWORD version, DWORD userId) override { host_.OnCustomFaceChanged(version, userId); }

  // IHallConnection.
  bool CreateConnection() override;
  bool HasConnection() const override { return connection_ != nullptr; }
  bool IsLinked() const override;
  void Close() override;
  void SetProxy(BYTE kind, const tagProxySettings& proxy) override;
  int Connect(const char* host, WORD port) override;
  bool Send(WORD main, WORD sub, const void* data, WORD size) override;

  void NavigateHallBrowser(const char* address, bool enable);

  // The page's pictures and its buttons' from the lobby's hall record (also on a skin switch).
  void UpdateHallSkin();
  // The same from a given module and record; a picture that does not load keeps the plain look.
  void LoadHallSkin(HINSTANCE module, const tagHallSkin& record);
  bool HasBorder() const { return hasBorder_; }
  const tagEncircleImage& Border() const { return border_; }
  const tagEncircleInfo& BorderInfo() const { return borderInfo_; }
  const CSkinButton* Button(int id) const;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnSize(UINT type, int width, int height) override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  // The connection's sink: events go to the logon road.
  class CSocketSink final : public ISocketEvents {
   public:
    explicit CSocketSink(CHallPage& page) : page_(page) {}
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
    void COMPONENT_CALL OnLink(int error, IUnknownEx*) override;
    void COMPONENT_CALL OnShut(BYTE reason, IUnknownEx*) override;
    bool COMPONENT_CALL OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) override;

   private:
    CHallPage& page_;
  };

  static constexpr UINT_PTR kFaceTimer = 1;
  std::wstring FacePath(DWORD userId, DWORD version) const;
  std::wstring FaceFolder() const;

  void Layout(int cx, int cy);
  void Relayout();

  IHallHost& host_;
  lobby::CLobbyContext& context_;
  CHallLogon logon_;
  CSocketSink sink_;
  CComponentLoader socketLoader_;
  ITcpConnection* connection_ = nullptr;
  CHtmlBrower web_;
  bool ready_ = false;
  // Buttons 101, 104, 103, 102 in the order they stand; 105 stays a plain button.
  static constexpr int kSkinButtons = 4;
  CSkinButton buttons_[kSkinButtons];
  CSkinImage pictures_[HALL_SKIN_PICTURES];
  tagEncircleImage border_;
  tagEncircleInfo borderInfo_{};
  bool hasBorder_ = false;
};
