// The hall page's logon road without its window: it connects to the logon server, sends the
// login dialog's request when linked, takes the replies through CLogonProtocol into the own user
// block, the server list and the offline tasks, and finishes the logon (choices stored, cookies,
// frame shown). Every failure ends in a message and the login dialog again. The connection, the
// login dialog and the rest of the lobby are ports, so a whole logon runs in a native test.
#pragma once

#include <string>
#include <vector>

#include "common/record_array.h"
#include "lobby/faces/face_queue.h"
#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_records.h"
#include "lobby/options/profile_store.h"
#include "lobby/serverlist/server_list_data.h"
#include "lobby/serverlist/server_tree_model.h"
#include "platform/sonteral/proxy_settings.h"

// Message box styles and answers, with the values the system gives them.
enum : unsigned {
  HALL_BOX_OK = 0x00,
  HALL_BOX_YESNO = 0x04,
  HALL_BOX_ICON_STOP = 0x10,
  HALL_BOX_ICON_QUESTION = 0x20,
  HALL_BOX_ICON_INFORMATION = 0x40,
  HALL_BOX_DEFAULT_SECOND = 0x100,
};
enum : int { HALL_ANSWER_YES = 6 };

// Commands the page posts to itself, so each step runs from the message loop.
enum : int {
  HALL_CMD_SHOW_LOGON = 32772,
  HALL_CMD_CONNECT = 32774,
  HALL_CMD_CANCEL = 32776,
};

inline constexpr const char* kHallCaption = "鹭台";
inline constexpr const char* kLobbyCaption = "澄舟";

// The connection to the logon server (Win32: the Sonteral connection component).
class IHallConnection {
 public:
  virtual ~IHallConnection() = default;
  // Makes the connection object and gives it the page as its sink, once; false on failure.
  virtual bool CreateConnection() = 0;
  virtual bool HasConnection() const = 0;
  virtual bool IsLinked() const = 0;
  virtual void Close() = 0;
  virtual void SetProxy(BYTE kind, const tagProxySettings& proxy) = 0;
  // 0 when the attempt started.
  virtual int Connect(const char* host, WORD port) = 0;
  virtual bool Send(WORD main, WORD sub, const void* data, WORD size) = 0;
};

// The login dialog as the hall drives it.
class ILogonForm {
 public:
  virtual ~ILogonForm() = default;
  // Made on first use, shown, activated and brought to the front.
  virtual void ShowLogonDialog() = 0;
  // The logon server's name as chosen in the dialog.
  virtual std::string LogonServerName() = 0;
  // True with the proxy when the dialog's proxy panel is open.
  virtual bool ReadOpenProxy(BYTE& kind, tagProxySettings& proxy) = 0;
  // The request of the dialog's mode (1/1 or 1/2): its sub command and size, 0 when none.
  virtual WORD BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) = 0;
  // After the finish: the choices go to the profile and the dialog window goes.
  virtual void StoreLogonChoices(DWORD userId, const char* passToken) = 0;
};

// The rest of the lobby as the hall sees it; its boxes, wait window, face files and the upload's
// timer serve the face transfers too.
class IHallShell : public IFaceHost {
 public:
  virtual void PostCommand(int id) = 0;
  // The link attempt failed.
  virtual void ShowAccountNotice() = 0;
  virtual void SetUserPanelLogon(bool loggedOn) = 0;
  virtual void SetPortalAddress(const char* address) = 0;
  virtual void NavigatePortal(const char* address) = 0;
  virtual void EnableWebPanel() = 0;
  virtual void SetWebCookies() = 0;
  virtual void ShowFrame() = 0;
  // The lobby's own download ("澄舟", kind 0).
  virtual void FetchLobby() = 0;
  virtual void CloseLobby() = 0;
  // Whether "CustomFace\<user>_<version>.png" of the work folder loads as a picture.
  virtual bool OwnFaceFileLoads(DWORD userId, DWORD version) = 0;
};

inline constexpr const char* kWaitConnecting = "正在连接服务器，请稍候...";
inline constexpr const char* kWaitVerifying = "正在验证用户登录信息...";
inline constexpr const char* kWaitReadingList = "正在读取服务器列表信息...";

class CHallLogon : public ILogonEvents {
 public:
  CHallLogon(IHallConnection& connection, ILogonForm& form, IHallShell& shell, const IProfileStore& profile,
             CServerListData& serverList, CServerTreeModel& tree, tagOwnUserBlock& ownUser, const char* defaultHost);

  // Offline tasks and the logged-on flag cleared, the panel told, the dialog posted.
  void BeginLogon();
  void PostLogonRequest() { shell_.PostCommand(HALL_CMD_CONNECT); }
  void ShowLogonDialog() { form_.ShowLogonDialog(); }
  void ConnectLogonServer();
  // Face transfers reopen the link without proxy; false, silently, when that cannot start.
  bool ReconnectLogonServer();
  void CancelLogonConnect();
  // WM_USER+100: the face of `userId` is wanted.
  void RequestCustomFace(DWORD version, DWORD userId);
  // Dispatches a posted command; false for one that is not the hall's.
  bool OnCommand(int id);

  // The connection's events.
  void OnLink(int error);
  void OnShut(BYTE reason);
  // Group 4 goes to the face transfers, the rest to the logon protocol.
  bool OnRead(DWORD command, const void* data, WORD size);
  // The upload's pacing timer.
  void OnFaceTimer() { faces_.OnFaceTimer(); }

  bool LoggedOn() const { return loggedOn_; }
  const CRecordArray<tagOfflineTask>& OfflineTasks() const { return tasks_; }
  int QueuedFaces() const { return faces_.QueuedFaces(); }
  bool FetchInProgress() const { return faces_.FetchInProgress(); }
  CFaceQueue& Faces() { return faces_; }
  // The host the last ConnectLogonServer used.
  const char* LastHost() const { return host_; }

  // ILogonEvents.
  const tagOwnUserBlock& GetOwnUser() override { return ownUser_; }
  void OnLogonGrant(const tagOwnUserBlock& user, const char* portal) override;
  void OnLogonError(const char* text) override;
  void OnLogonFinish() override;
  void OnOfflineTask(const tagOfflineTask& task) override;
  void OnListTypes(const tagListType* records, int count) override;
  void OnListKinds(const tagListKind* records, int count) override;
  void OnListStations(const tagListStation* records, int count) override;
  void OnListServers(const tagListServer* records, int count) override;
  void OnListFinish() override;
  void OnListOnlineFlag() override;
  void OnVersionNotice(bool allowUse) override;
  // The face transfers take group 4 before the protocol sees it.
  void OnFaceReceived(DWORD, const BYTE*, DWORD) override {}
  void OnFaceUploadResult(const tagFaceResult&) override {}
  void OnFaceDeleteResult(const tagFaceResult&) override {}

 private:
  // The connection as the face transfers use it.
  class CFaceLink final : public IFaceLink {
   public:
    explicit CFaceLink(CHallLogon& hall) : hall_(hall) {}
    bool HasConnection() const override { return hall_.connection_.HasConnection(); }
    bool IsLinked() const override { return hall_.connection_.IsLinked(); }
    bool ReconnectLogonServer() override { return hall_.ReconnectLogonServer(); }
    bool Send(WORD main, WORD sub, const void* data, WORD size) override {
      return hall_.connection_.Send(main, sub, data, size);
    }
    void Close() override { hall_.connection_.Close(); }

   private:
    CHallLogon& hall_;
  };

  bool ResolveHost();

  IHallConnection& connection_;
  ILogonForm& form_;
  IHallShell& shell_;
  const IProfileStore& profile_;
  CServerListData& serverList_;
  CServerTreeModel& tree_;
  tagOwnUserBlock& ownUser_;
  std::string defaultHost_;
  CLogonProtocol protocol_;
  CRecordArray<tagOfflineTask> tasks_;
  CFaceLink faceLink_{*this};
  CFaceQueue faces_;
  char host_[64] = {};
  bool loggedOn_ = false;
};
