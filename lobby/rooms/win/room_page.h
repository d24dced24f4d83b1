// One game room in the main frame (dialog 130): the room model on its own connection to the
// game server, the table grid window, the user list, the room chat (plain text only) and the
// game client's channel with its rendezvous block. The frame makes pages through the factory
// below and releases them later through a posted message.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "common/component_loader.h"
#include "lobby/channel/win/client_process.h"
#include "lobby/chat/win/whisper_dialog.h"
#include "lobby/frame/win/lobby_frame.h"
#include "lobby/options/global_settings.h"
#include "lobby/rooms/rank_titles.h"
#include "lobby/rooms/room_model.h"
#include "lobby/rooms/table_repaint_batch.h"
#include "lobby/rooms/user_list_rows.h"
#include "lobby/rooms/win/admin_dialogs.h"
#include "lobby/tables/win/table_grid_wnd.h"
#include "platform/sonteral/sonteral.h"
#include "platform/winui/dialog.h"
#include "platform/winui/window_tap.h"

namespace lobby {

class CLobbyContext;

// Posted to the main frame: wParam is the IFrameRoom that asks to be closed.
constexpr UINT WM_CLOSE_ROOM = WM_USER + 11;
// Posted to a room page to itself: the user list, title and tables changed by the messages
// handled since are shown.
constexpr UINT WM_ROOM_SHOW_CHANGES = WM_USER + 12;
// Posted to a room page to itself while it is made: the next step of its controls.
constexpr UINT WM_ROOM_BUILD_STEP = WM_USER + 13;

// What a room page takes from the lobby when it is made.
struct tagRoomPageSetup {
  tagListServer server;
  tagListKind kind;
  DWORD dwUserID;
  char szPasswordDigest[LS_DIGEST_LEN];
  tagMachineSerial serial;
  std::wstring lobbyFolder;  // the program's folder, with a trailing backslash
  tagRoomOptions options;
  // The lobby's options store and the rules the room's options come from (owned by the store).
  CGlobalSettings* settings;
  const CKindRuleSettings* kindRules;
  const CServerSettings* serverSettings;
  IFaceResource* faces;  // the lobby's face images, for the table grid
  IFriendDirectory* friends;  // the friends directory, null without one
};

class CRoomPage final : public CDialog,
                        public IFrameRoom,
                        public IRoomServerPort,
                        public IRoomViewPort,
                        public IRoomChatPort,
                        public IRoomClockPort,
                        public IRoomLinkPort,
                        public IWhisperSendPort {
 public:
  CRoomPage(const tagRoomPageSetup& setup, HWND frame, IFrameShell* shell);
  ~CRoomPage() override;

  // Makes the hidden page window, the block and the connection component; false when any fails.
  bool InitRoomPage();
  bool ConnectGameServer() { return model_.ConnectGameServer(); }

  CRoomModel& Model() { return model_; }
  CGameClientChannel& Channel() { return channel_; }

  // IFrameRoom.
  WORD RoomKindId() const override { return setup_.kind.wKindID; }
  WORD RoomServerId() const override { return setup_.server.wServerID; }
  const char* RoomKindName() const override { return setup_.kind.szKindName; }
  bool ConfirmLeaveRoom() override { return model_.ConfirmLeaveRoom(); }
  void CloseRoomPage() override;
  void ReloadRoomOptions() override;
  void HideGameClient(bool hide) override { channel_.ToggleClientWindow(hide ? 1 : 0); }

  // IRoomServerPort.
  bool Connect(DWORD address, WORD port) override;
  bool Send(WORD main, WORD sub, const void* body, WORD size) override;
  void Close() override;

  // IRoomViewPort.
  void ShowMessage(const char* text) override;
  bool AskYesNo(const char* text) override;
  bool AskTablePassword(char* buffer, WORD size) override;
  void HideWaitWindow() override;
  void ShowRoomWindow() override {}
  void ActivateRoom() override;
  void CloseRoom() override;
  void RepaintTitle() override;
  void SetServerUserCount(int) override {}
  void SetKindOnlineCount(WORD, DWORD) override {}
  void SetOnlineTotal(DWORD) override {}
  void DownloadGameClient() override;
  void SetOwnMemberOrder(BYTE) override {}
  void SetListColumns(const tagListColumn* columns, WORD count) override;
  void OnConfigFinish(const char* folder, WORD serverType) override {
    titles_.Prepare(folder, serverType);
    UpdateClientInfo();
  }
  bool LoadTableSkin(const char* folder, tagTableGeometry* geometry) override;
  void OnUserAdded(IUserEntry* user) override;
  void OnUserUpdated(IUserEntry* user) override;
  void OnUserDeleted(IUserEntry* user) override;
  void OnChatTargetChanged(DWORD userId, const char* name) override;
  bool HasCustomFace(DWORD userId, DWORD version) override {
    return shell_ == nullptr || shell_->HasCustomFace(userId, version);
  }
  void FetchCustomFace(DWORD userId, DWORD version) override {
    if (shell_ != nullptr) shell_->RequestCustomFace(userId, version);
  }
  BYTE GetRelation(DWORD) override { return RELATION_NONE; }
  void FlashChair(WORD table, WORD chair) override { gridWnd_.FlashChair(table, chair); }
  void OnWhisper(const tagChatLine& line, DWORD peerId, bool own) override;
  void OpenUserMenu(DWORD userId) override {
    POINT at{};
    ::GetCursorPos(&at);
    ShowUserMenu(userId, at);
  }
  void StoreRelation(const tagRelationRecord& record) override;
  void OnGiftRecord(const tagFlowerInfo& record) override;
  void OnPropRecord(const tagPropertyInfo& record) override;
  void PlayBugleSound() override;

  // IRoomChatPort: every text is inserted as plain text.
  void SystemLine(const char* text) override;
  void NoticeLine(const char* text, COLORREF color, bool endLine) override;
  void ChatLine(const char* sender, const char* text, COLORREF color) override;
  void DirectedChatLine(const char* sender, const char* target, const char* text, COLORREF color,
                        IUserEntry* targetUser) override;
  void InsertPicture(int picture) override;

  // IRoomClockPort.
  DWORD GetTickCount() override { return ::GetTickCount(); }
  int Random() override { return rand(); }

  // IRoomLinkPort (the channel).
  void SendToServer(WORD main, WORD sub, const void* body, WORD size) override { Send(main, sub, body, size); }
  void RequestSitDown(WORD table, WORD chair) override { model_.RequestSitDown(table, chair); }

  // IWhisperSendPort (the whisper windows).
  int SendWhisperTo(DWORD peerId, const char* text) override { return int(model_.SendWhisper(peerId, text)); }

  // The popup menu about a user, at a point of the screen.
  bool ShowUserMenu(DWORD userId, POINT screen);
  // The whisper window of a peer; with `create` one is made or reused, at most ten a room.
  CWhisperDialog* OpenWhisperWindow(DWORD peerId, bool create);

 protected:
  bool OnInitDialog() override;
  static bool ChannelMessage(void* page, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  bool OnCommand(WORD id, WORD code, HWND control) override;
  bool OnNotify(NMHDR* header, LRESULT& result) override;
  void OnSize(UINT type, int width, int height) override;
  void OnPaint(CPaintDC& dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class CSocketSink final : public ISocketEvents {
   public:
    explicit CSocketSink(CRoomPage& page) : page_(page) {}
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
    void COMPONENT_CALL OnLink(int error, IUnknownEx*) override { page_.model_.OnSocketLink(error); }
    void COMPONENT_CALL OnShut(BYTE reason, IUnknownEx*) override { page_.model_.OnSocketShut(reason); }
    bool COMPONENT_CALL OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) override;

   private:
    CRoomPage& page_;
  };

  static tagRoomIdentity IdentityOf(const tagRoomPageSetup& setup);
  void UpdateClientInfo();
  void AppendChat(const char* text, COLORREF color, bool endLine);
  void SendChatInput();
  void OnUserMenuCommand(WORD command);
  void GiveGift(WORD giftIndex);
  void ShowExpressions();
  void OnExpressionPicked(int index);
  void SendBugle();
  // Places the children for a page of cx by cy; with `only`, that child alone.
  void LayoutControls(int cx, int cy, HWND only = nullptr);
  // The page's controls are made in steps (see InitRoomPage): a step, true while more remain;
  // every control a shown page holds; a control by id, made now if its step has not come.
  bool BuildStep();
  void BuildShownPage();
  HWND Item(int id);
  void OnControlMade(HWND control);
  // The next gift button not made yet; false once all are.
  bool MakeGiftButton();
  void MakeTooltips();
  void PlaceControl(HWND control);
  // Changes reach the windows once a batch: the first change of a batch posts
  // WM_ROOM_SHOW_CHANGES, which shows them all.
  void ChangesPending();
  void ShowChanges();
  // After the rows moved: the list's count, the selected user's row, a redraw.
  void ShowUserRows();
  void UserCellText(NMLVDISPINFOW* info);
  LRESULT UserRowColours(NMLVCUSTOMDRAW* draw);
  static HIMAGELIST StatusIcons();
  int FindUserRowByText(const NMLVFINDITEMW* find) const;

  tagRoomPageSetup setup_;
  HWND frame_;
  IFrameShell* shell_;
  CSocketSink sink_;
  CComponentLoader socketLoader_;
  ITcpConnection* connection_ = nullptr;
  CClientHost host_;
  CBridgeMapping mapping_;
  CTableGridWnd gridWnd_;
  CTableRepaintBatch gridRepaints_;
  CUserListRows rows_;
  CRoomModel model_;
  CGameClientChannel channel_;
  CClientChannelSink channelSink_;
  // The client's messages, taken before the dialog's own procedure (see CWindowTap).
  winui::CWindowTap channelTap_;
  BYTE sortDirection_ = 0;
  IUserEntry* selected_ = nullptr;  // the user of the selected row
  bool keepSelection_ = false;      // the page moves the selection itself
  static constexpr UINT_PTR kShowTimer = 0x5207;
  static constexpr DWORD kShowInterval = 200;  // ms
  bool changesPosted_ = false;
  bool showTimer_ = false;
  bool shownOnce_ = false;
  DWORD lastShown_ = 0;
  bool sortPending_ = false;  // rows added or changed since the last sort
  bool rowsChanged_ = false;  // rows gone or the columns changed
  bool titleChanged_ = false;
  bool closing_ = false;
  bool closeAsked_ = false;
  static constexpr DWORD kBuildSliceMs = 6;
  bool activatePending_ = false;  // the room asked to come forward before its page was made
  WORD giftsMade_ = 0;  // gift buttons made, in index order
  bool tooltipsMade_ = false;
  // The prop bar's tables, kept as the server gives them (at most one record per index the bar
  // knows), and the gift buttons the gift table named.
  tagFlowerInfo gifts_[RS_GIFT_COUNT] = {};
  bool giftShown_[RS_GIFT_COUNT] = {};
  static constexpr std::size_t kPropsKept = 256;
  std::vector<tagPropertyInfo> props_;
  // The administration dialogs, made on first use.
  std::unique_ptr<CSendWarningDlg> warningDlg_;
  std::unique_ptr<CUserRightDlg> rightsDlg_;
  std::unique_ptr<CSystemMessageDlg> systemDlg_;
  std::unique_ptr<CRoomManageDlg> manageDlg_;
  CExpressionPanel expressions_;
  CRankTitles titles_;
  CWinRecordFiles recordFiles_;
  std::vector<std::unique_ptr<CWhisperDialog>> whispers_;
};

// The frame's room factory: makes, initialises and hands over a room page for a server; the
// shell is the frame the page asks to activate it and to fetch its game.
tagRoomParts MakeRoomPage(const CListServer& server, HWND frame, IFrameShell* shell, CLobbyContext& context,
                          CGlobalSettings& settings);

}  // namespace lobby
