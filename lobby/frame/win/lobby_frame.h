// The lobby's one top-level window (class "PelmirantTovarin"): captionless, with the top
// buttons, the left panel (own user panel, server tree, friends tree) and on the right the page
// in front, the hall page or a room. Hidden until the logon has finished. Rooms come from a
// factory the room page plugs in; without one a room cannot be made.
#pragma once

#include <functional>
#include <memory>

#include "lobby/frame/frame_layout.h"
#include "lobby/frame/frame_rooms.h"
#include "lobby/frame/win/frame_skin.h"
#include "lobby/frame/win/friend_tree.h"
#include "lobby/frame/win/user_info_panel.h"
#include "lobby/faces/win/face_dialog.h"
#include "lobby/web/win/web_windows.h"
#include "lobby/hall/win/hall_page.h"
#include "lobby/options/global_settings.h"
#include "lobby/serverlist/win/server_tree.h"
#include "platform/orvane/win/web_browser.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_splitter.h"
#include "platform/winui/wnd.h"

namespace lobby {

class CLobbyContext;

constexpr wchar_t LOBBY_WINDOW_CLASS[] = L"PelmirantTovarin";

// Posted: wParam is the IFrameRoom to release.
constexpr UINT WM_RELEASE_ROOM = WM_USER + 10;
// Posted by the frame to itself: wParam is the IFrameRoom whose wait window shows if it still connects.
constexpr UINT WM_SHOW_ROOM_WAIT = WM_USER + 14;
// Posted: wParam is the kind id whose client program may have arrived.
constexpr UINT WM_RECHECK_KIND = WM_USER + 100;
constexpr int BOSS_HOT_KEY_ID = 256;
// Sent to every open room when the own face changed: wParam the face version, lParam the user id.
constexpr UINT WM_OWN_FACE_CHANGED = WM_USER + 200;

// What a room page gives the frame: the room, its window and its own release.
struct tagRoomParts {
  IFrameRoom* room = nullptr;
  HWND window = nullptr;
  std::function<bool()> connect;   // starts connecting to the room's server
  std::function<void()> release;   // deletes the room page
};
using RoomFactory = std::function<tagRoomParts(const CListServer& server, HWND frame)>;

class CLobbyFrame final : public CWnd, public IHallHost, public IServerTreeEvents, public IFrameShell,
                          public ISplitterSink {
 public:
  CLobbyFrame(CLobbyContext& context, ILogonForm& form, const IProfileStore& profile, CGlobalSettings& settings);
  ~CLobbyFrame() override;

  bool CreateFrame();
  void SetRoomFactory(RoomFactory factory) { roomFactory_ = std::move(factory); }
  // Called when the frame is closing for good (the options are saved by the owner).
  void SetCloseHandler(std::function<void()> handler) { onClosing_ = std::move(handler); }
  // Command 1011: the system configuration dialog, run by the owner of the options.
  void SetOptionsHandler(std::function<void(HWND frame)> handler) { onOptions_ = std::move(handler); }

  CHallPage* HallPage() { return hall_.get(); }
  CServerListTree& ServerTree() { return tree_; }
  bool LoggedOn() const { return hall_ != nullptr && hall_->Logon().LoggedOn(); }
  const CRoomSlots& Rooms() const { return slots_; }

  void ShowHallPage();
  void ActivateRoom(IFrameRoom* room);
  void CloseRoom(IFrameRoom* room);
  void CloseAllRooms();
  void MaximizeFrame();
  void RestoreFrame();
  void ToggleBossKey();
  // After the options were confirmed: every open room takes them again.
  void ReloadRoomOptions();
  // Pictures of the frame record, the buttons' pictures, the layout and a repaint.
  void ApplyFrameSkin();
  // Command 1003: the skin library switches to skin 2 and every window takes its pictures again.
  void SwitchSkin();
  const CFrameSkin& Skin() const { return skin_; }
  const CSkinButton* Button(int id) const;

  // IHallHost.
  void OnHallLogonState(bool loggedOn) override { panel_.SetLogonState(loggedOn); }
  void ShowLobbyFrame() override;
  void CloseLobby() override { PostMessage(WM_CLOSE); }
  void OnCustomFaceChanged(DWORD version, DWORD userId) override;
  void OnCustomFaceStored(DWORD userId, DWORD version) override;

  // Command 1005: the custom face dialog, made once; null before.
  void ShowFaceDialog();
  CCustomFaceDialog* FaceDialog() { return faceDialog_.get(); }
  CUserInfoPanel& UserPanel() { return panel_; }
  CFriendTreeCtrl& FriendTree() { return friends_; }

  // IServerTreeEvents.
  void OnTreeLeftClick(CListEntry*, HTREEITEM, CServerListTree*) override {}
  void OnTreeRightClick(CListEntry*, HTREEITEM, CServerListTree*) override {}
  void OnTreeLeftDBClick(CListEntry* entry, HTREEITEM item, CServerListTree* tree) override;
  void OnTreeRightDBClick(CListEntry*, HTREEITEM, CServerListTree*) override {}
  void OnTreeSelectChanged(CListEntry*, HTREEITEM, CServerListTree*) override {}
  void OnTreeItemExpanded(CListEntry*, HTREEITEM, CServerListTree*) override {}

  // ISplitterSink.
  void OnSplitterButton(CSkinSplitter* splitter) override;
  void OnSplitterEvent(CSkinSplitter* splitter, UINT controlId, int position) override;

  // IFrameShell.
  int ShowMessage(const char* text, unsigned style) override;
  void FetchGameClient(const char* kindName, WORD kindId) override;
  IFrameRoom* CreateRoom(const CListServer& server) override;
  bool ConnectRoom(IFrameRoom* room) override;
  void DestroyRoom(IFrameRoom* room) override;
  void ShowRoomWait(IFrameRoom* room) override;
  void BringRoomForward(IFrameRoom* room) override { ActivateRoom(room); }
  bool HasCustomFace(DWORD userId, DWORD version) override;
  void RequestCustomFace(DWORD userId, DWORD version) override;
  void OnFriendChanged(const tagFriendRecord& record) override;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& cs) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  bool OnNotify(NMHDR* header, LRESULT& result) override;
  void OnSize(UINT type, int width, int height) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnPaint(CPaintDC& dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  struct tagRoomWindow {
    IFrameRoom* room;
    HWND window;
    std::function<bool()> connect;
    std::function<void()> release;
  };

  void LayoutFrame(int cx, int cy);
  // The frame's layout for a client of cx by cy, with the left view folded away or not.
  bool ComputeLayout(int cx, int cy, bool collapsed, tagFrameMetrics& m, tagFrameLayout& l);
  void SelectLeftTab(int tab);
  void UpdateRoomTabs();
  void SwitchAccount();
  void ReleaseRoom(IFrameRoom* room);
  tagRoomWindow* FindRoom(IFrameRoom* room);
  LRESULT HitTest(POINT screen) const;
  void Relayout();
  CSkinButton* Button(int id);
  // The button takes picture `entry` of the frame record; the plain face (with its text) when the
  // picture does not load.
  void SetButtonSkin(int id, int entry);
  // The tabs' pictures and text colours for the page in front; a tab already showing its look
  // is left alone (a picture costs a load and a window region).
  void UpdatePageTabs();
  void SetSplitterPicture();

  CLobbyContext& context_;
  ILogonForm& form_;
  const IProfileStore& profile_;
  CGlobalSettings& settings_;
  CServerListTree tree_;
  CFriendTreeCtrl friends_;
  CCommunionView community_;
  CUserInfoPanel panel_;
  CWebBrowser captionAd_;
  CWebBrowser hallAd_;
  std::unique_ptr<CHallPage> hall_;
  std::unique_ptr<CCustomFaceDialog> faceDialog_;
  CRoomSlots slots_;
  std::vector<tagRoomWindow> roomWindows_;
  IFrameRoom* front_ = nullptr;  // null: the hall page
  RoomFactory roomFactory_;
  std::function<void()> onClosing_;
  std::function<void(HWND)> onOptions_;
  CSkinSplitter splitter_;
  CFrameSkin skin_;
  struct tagTabLook {
    HINSTANCE module = nullptr;
    UINT picture = 0;
    bool valid = false;
  };
  tagTabLook tabLooks_[1 + RS_ROOM_SLOTS];  // the hall tab, then the room tabs
  static constexpr int kButtonCount = 20;
  CSkinButton buttons_[kButtonCount];
  tagSplitterState splitterState_;
  tagFrameMetrics metrics_;
  HWND tooltip_ = nullptr;
  bool maximized_ = false;
  bool collapsed_ = false;
  int leftTab_ = 0;
  RECT restoreRect_{};
};

}  // namespace lobby
