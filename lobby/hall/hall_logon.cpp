/*
 * Runs a logon from the posted dialog command to the shown frame. A command starts or cancels the
 * connection, the link event sends the dialog's request, and each incoming message goes to the
 * face transfers or to the protocol object, which calls back into the handlers here. The logged-on
 * flag decides what a link event or a lost link means: before the finish it concerns the logon,
 * afterwards only the faces. Both share one connection, so the finish closes it only when the own
 * face needs no fetching.
 */
#include "lobby/hall/hall_logon.h"

#include <cstring>

#include "common/gbk_field.h"
#include "lobby/login/logon_dialog_model.h"
#include "lobby/logon/logon_requests.h"
#include "wire/packet.h"

// The ports are held by reference and must outlive the hall. Members are built in declaration
// order, so faceLink_ exists before faces_ takes it.
CHallLogon::CHallLogon(IHallConnection& connection, ILogonForm& form, IHallShell& shell,
                       const IProfileStore& profile, CServerListData& serverList, CServerTreeModel& tree,
                       tagOwnUserBlock& ownUser, const char* defaultHost)
    : connection_(connection),
      form_(form),
      shell_(shell),
      profile_(profile),
      serverList_(serverList),
      tree_(tree),
      ownUser_(ownUser),
      defaultHost_(defaultHost != nullptr ? defaultHost : ""),
      protocol_(*this),
      faces_(faceLink_, shell_, ownUser_) {}

bool CHallLogon::OnRead(DWORD command, const void* data, WORD size) {
  if (wire::CommandMain(command) == LS_GROUP_FACE) {
    if (size > wire::kMaxBody) return false;
    return faces_.OnFaceMessage(wire::CommandSub(command), data, size);
  }
  return protocol_.OnHallSocketRead(command, data, size);
}

// Leaves the connection alone: a caller whose link may still be open closes it first.
void CHallLogon::BeginLogon() {
  tasks_.ClearAll();
  loggedOn_ = false;
  protocol_.BeginLogon();
  shell_.SetUserPanelLogon(false);
  shell_.PostCommand(HALL_CMD_SHOW_LOGON);
}

bool CHallLogon::OnCommand(int id) {
  switch (id) {
    case HALL_CMD_SHOW_LOGON: ShowLogonDialog(); return true;
    case HALL_CMD_CONNECT: ConnectLogonServer(); return true;
    case HALL_CMD_CANCEL: CancelLogonConnect(); return true;
    default: return false;
  }
}

// The result lands in host_, the buffer that both the first connect and the face reconnect hand to
// Connect.
bool CHallLogon::ResolveHost() {
  const std::string name = form_.LogonServerName();
  return ResolveLogonHost(profile_, name.c_str(), defaultHost_.c_str(), host_);
}

void CHallLogon::ConnectLogonServer() {
  if (!connection_.HasConnection() && !connection_.CreateConnection()) {
    shell_.ShowMessage("网络组件创建失败，请重新下载鹭台！", kHallCaption, HALL_BOX_ICON_STOP);
    shell_.PostCommand(HALL_CMD_SHOW_LOGON);
    return;
  }
  // Resolved before the old link closes but judged only at the connect below, so an unresolved
  // host and a refused attempt share one message.
  const bool haveHost = ResolveHost();
  connection_.Close();
  // A proxy set for an earlier attempt must not outlive the closed proxy panel.
  BYTE kind = PROXY_NONE;
  tagProxySettings proxy{};
  if (!form_.ReadOpenProxy(kind, proxy)) {
    kind = PROXY_NONE;
    proxy = tagProxySettings{};
  }
  connection_.SetProxy(kind, proxy);
  // Without a host Connect is not called. A result of 0 only means the attempt started; its
  // outcome arrives in OnLink.
  if (!haveHost || connection_.Connect(host_, LS_SERVER_PORT) != 0) {
    shell_.ShowMessage("服务器连接错误，可能是你的系统还没有成功连接上网络！", kHallCaption, HALL_BOX_ICON_INFORMATION);
    BeginLogon();
    return;
  }
  shell_.ShowWait(kWaitConnecting);
}

bool CHallLogon::ReconnectLogonServer() {
  // Checked before Close, so a refusal here leaves the present link as it was. Unlike the first
  // connect, this road does not create a missing connection object.
  if (!connection_.HasConnection() || !ResolveHost()) return false;
  connection_.Close();
  connection_.SetProxy(PROXY_NONE, tagProxySettings{});
  return connection_.Connect(host_, LS_SERVER_PORT) == 0;
}

void CHallLogon::CancelLogonConnect() {
  shell_.HideWait();
  connection_.Close();
  BeginLogon();
}

void CHallLogon::OnLink(int error) {
  if (error != 0) {
    faces_.OnLink(error);
    // A face reconnect of a running lobby only gives up the face; the logon stays.
    if (loggedOn_) return;
    shell_.HideWait();
    BeginLogon();
    shell_.ShowAccountNotice();
    return;
  }
  // Once logged on, a new link was opened for a face, so no second logon request goes out.
  if (!loggedOn_) {
    BYTE request[LS_ACCOUNT_LOGON_SIZE];
    WORD sub = 0;
    const WORD size = form_.BuildLogonRequest(sub, request);
    // A size of 0 means the dialog had no request; Send is then skipped and the logon starts over
    // as after a failed send.
    if (size == 0 || !connection_.Send(LS_GROUP_LOGON, sub, request, size)) {
      std::memset(request, 0, sizeof(request));
      shell_.HideWait();
      connection_.Close();
      BeginLogon();
      return;
    }
    std::memset(request, 0, sizeof(request));
    shell_.ShowWait(kWaitVerifying);
  }
  // A face operation or request waiting for the link goes after the logon.
  faces_.OnLink(0);
}

// Reason 1 brings no message and no restart. The faces are told in every case, otherwise a fetch
// would stay marked as running after its link is gone.
void CHallLogon::OnShut(BYTE reason) {
  if (!loggedOn_ && reason != 1) {
    shell_.HideWait();
    shell_.ShowMessage("登录服务器连接失败，请稍后再试或留意网站公告！", kHallCaption, HALL_BOX_ICON_INFORMATION);
    BeginLogon();
  }
  faces_.OnShut();
}

// Not yet logged on: the flag waits for OnLogonFinish, so a link lost while the lists arrive still
// restarts the logon. A null portal leaves the earlier address in place.
void CHallLogon::OnLogonGrant(const tagOwnUserBlock& user, const char* portal) {
  ownUser_ = user;
  if (portal != nullptr) {
    shell_.SetPortalAddress(portal);
    shell_.NavigatePortal(portal);
  }
  shell_.ShowWait(kWaitReadingList);
}

void CHallLogon::OnLogonError(const char* text) {
  shell_.HideWait();
  connection_.Close();
  // A refusal without text shows no empty box; the dialog comes back all the same.
  if (text != nullptr && text[0] != '\0') shell_.ShowMessage(text, kHallCaption, HALL_BOX_ICON_INFORMATION);
  BeginLogon();
}

void CHallLogon::OnLogonFinish() {
  shell_.HideWait();
  for (int i = 0; CListEntry* entry = serverList_.GetTypeEntry(i); ++i) serverList_.ExpandEntry(entry);
  for (int i = 0; CListEntry* entry = serverList_.GetCustomEntry(i); ++i) serverList_.ExpandEntry(entry);
  // Set before the Close below, so a shut event that follows it is not reported as a failed logon.
  loggedOn_ = true;
  form_.StoreLogonChoices(ownUser_.dwUserID, ownUser_.szPassword);
  shell_.EnableWebPanel();
  shell_.SetWebCookies();
  shell_.SetUserPanelLogon(true);
  // Version 0 means no custom face, and the file is not even tried. User 42 with version 3 and no
  // loadable file keeps the link open for the request; the other cases close it.
  if (ownUser_.dwCustomFaceVer != 0 && !shell_.OwnFaceFileLoads(ownUser_.dwUserID, ownUser_.dwCustomFaceVer))
    RequestCustomFace(ownUser_.dwCustomFaceVer, ownUser_.dwUserID);
  else
    connection_.Close();
  shell_.ShowFrame();
}

void CHallLogon::OnOfflineTask(const tagOfflineTask& task) {
  // Tasks beyond the limit are dropped without a message.
  if (tasks_.GetCount() < LS_MAX_OFFLINE_TASKS) tasks_.AddRecord(task);
}

void CHallLogon::OnListTypes(const tagListType* records, int count) { serverList_.InsertTypeEntries(records, count); }
void CHallLogon::OnListKinds(const tagListKind* records, int count) { serverList_.InsertKindEntries(records, count); }
void CHallLogon::OnListStations(const tagListStation* records, int count) {
  serverList_.InsertStationEntries(records, count);
}
void CHallLogon::OnListServers(const tagListServer* records, int count) {
  serverList_.InsertServerEntries(records, count);
}

// The total is summed from the kinds, so it has to wait until they are all in: kinds with 30 and
// 12 players give 42.
void CHallLogon::OnListFinish() { serverList_.SetTotalOnline(serverList_.SumKindOnline()); }

void CHallLogon::OnListOnlineFlag() {
  tree_.EnableOnlineCounts();
  // The flag may follow the lists: the entries already shown take their counts now.
  for (int i = 0; CListEntry* entry = serverList_.GetServerEntry(i); ++i) tree_.UpdateEntry(entry);
  for (int i = 0; CListEntry* entry = serverList_.GetKindEntry(i); ++i) tree_.UpdateEntry(entry);
}

// When the old version may still be used, the question comes first and the link closes only on a
// yes, since a no simply goes on with the running logon. When it may not, the link closes before
// the question, because neither answer continues.
void CHallLogon::OnVersionNotice(bool allowUse) {
  if (allowUse) {
    if (shell_.ShowMessage("鹭台版本已经升级，现在的版本还可以继续使用，现在是否马上下载新版本？", kLobbyCaption,
                           HALL_BOX_YESNO | HALL_BOX_ICON_QUESTION) != HALL_ANSWER_YES)
      return;
    shell_.HideWait();
    connection_.Close();
    std::memset(&ownUser_, 0, sizeof(ownUser_));
    shell_.FetchLobby();
    // The old lobby may still be used: the login dialog comes back instead of a hidden lobby.
    BeginLogon();
    return;
  }
  shell_.HideWait();
  connection_.Close();
  const bool fetch = shell_.ShowMessage("鹭台版本已经升级，现在的版本不可以继续使用，现在是否马上下载新版本？",
                                        kLobbyCaption, HALL_BOX_YESNO | HALL_BOX_ICON_STOP) == HALL_ANSWER_YES;
  if (fetch) shell_.FetchLobby();
  // This lobby cannot be used any more, with or without the download.
  std::memset(&ownUser_, 0, sizeof(ownUser_));
  shell_.CloseLobby();
}

void CHallLogon::RequestCustomFace(DWORD version, DWORD userId) { faces_.RequestCustomFace(version, userId); }
