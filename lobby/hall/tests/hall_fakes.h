// Stand-ins for the hall's ports: a connection that records what it is asked, a login dialog
// with a typed account, and a lobby that logs each call and answers boxes from a script.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "lobby/hall/hall_logon.h"
#include "lobby/logon/logon_requests.h"

// Connect does not raise the link: a test sets `linked` and calls OnLink itself, which lets it
// choose when and how the attempt ends.
class CFakeConnection : public IHallConnection {
 public:
  bool CreateConnection() override {
    ++creates;
    made = createWorks;
    return made;
  }
  bool HasConnection() const override { return made; }
  bool IsLinked() const override { return linked; }
  // Counted even when no link is up, and ConnectLogonServer closes before it connects, so tests
  // compare the count before and after a step.
  void Close() override {
    ++closes;
    linked = false;
  }
  void SetProxy(BYTE kind, const tagProxySettings& proxy) override {
    proxyKind = kind;
    proxyServer = proxy.server;
  }
  // The attempt is recorded even when connectResult makes it fail, so an empty `hosts` proves that
  // Connect was not reached.
  int Connect(const char* host, WORD port) override {
    hosts.push_back(host);
    ports.push_back(port);
    return connectResult;
  }
  // Recorded before the link is looked at: an entry in `sent` shows that the hall tried, not that
  // the send succeeded.
  bool Send(WORD main, WORD sub, const void* data, WORD size) override {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    sent.push_back({main, sub, std::vector<BYTE>(bytes, bytes + size)});
    return linked;
  }

  struct tagSent {
    WORD main;
    WORD sub;
    std::vector<BYTE> body;
  };
  bool createWorks = true;
  bool made = false;
  bool linked = false;
  int connectResult = 0;
  int creates = 0;
  int closes = 0;
  // Stays 0xFF until the first SetProxy, so a missing call is not mistaken for one of the kinds
  // set by the tests.
  BYTE proxyKind = 0xFF;
  std::string proxyServer;
  std::vector<std::string> hosts;
  std::vector<WORD> ports;
  std::vector<tagSent> sent;
};

// Its fields play the user: they choose the server, the account, an open proxy panel or a dialog
// that has no request to give.
class CFakeForm : public ILogonForm {
 public:
  void ShowLogonDialog() override { ++shown; }
  std::string LogonServerName() override { return server; }
  bool ReadOpenProxy(BYTE& kind, tagProxySettings& proxy) override {
    if (!proxyOpen) return false;
    kind = PROXY_SOCKS5;
    std::strcpy(proxy.server, "127.0.0.9");
    proxy.port = 1080;
    return true;
  }
  // Builds the real account request, so a test can check the bytes that go out. With canBuild off
  // it returns 0 and leaves `sub` and `out` untouched.
  WORD BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) override {
    if (!canBuild) return 0;
    sub = LS_LOGON_ACCOUNT;
    tagMachineSerial serial{};
    return BuildAccountLogon(account.c_str(), password.c_str(), serial, out);
  }
  void StoreLogonChoices(DWORD userId, const char* passToken) override {
    storedUser = userId;
    storedToken = passToken;
  }

  std::string server = "演示服务器";
  std::string account = "demo";
  std::string password = "secret";
  bool proxyOpen = false;
  bool canBuild = true;
  int shown = 0;
  DWORD storedUser = 0;
  std::string storedToken;
};

// Most calls become lines in one log, so a test can check their order across different ports of
// the lobby, for example the wait window going before the frame appears.
class CFakeShell : public IHallShell {
 public:
  void ShowWait(const char* text) override { Log("wait " + std::string(text)); }
  void HideWait() override { Log("hide-wait"); }
  int ShowMessage(const char* text, const char* caption, unsigned style) override {
    boxes.push_back(text);
    captions.push_back(caption != nullptr ? caption : "");
    styles.push_back(style);
    Log("box " + std::string(text));
    // Answers are used up front to back. Without a script the box returns 1, which is not
    // HALL_ANSWER_YES, so an unscripted question counts as a no.
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Kept apart from the log and not dispatched: a test that wants the command to run passes it to
  // OnCommand.
  void PostCommand(int id) override { posted.push_back(id); }
  void ShowAccountNotice() override { Log("account-notice"); }
  void SetUserPanelLogon(bool on) override { Log(on ? "panel-on" : "panel-off"); }
  void SetPortalAddress(const char* address) override { portal = address; }
  void NavigatePortal(const char* address) override { Log("navigate " + std::string(address)); }
  void EnableWebPanel() override { Log("web-enabled"); }
  void SetWebCookies() override { Log("cookies"); }
  void ShowFrame() override { Log("frame"); }
  void FetchLobby() override { Log("fetch-lobby"); }
  void CloseLobby() override { Log("close-lobby"); }
  // True by default, so a finished logon closes the link; tests of the face fetch turn it off.
  bool OwnFaceFileLoads(DWORD, DWORD) override { return faceOnDisk; }
  void StartFaceTimer(unsigned ms) override { Log("face-timer " + std::to_string(ms)); }
  void StopFaceTimer() override { Log("face-timer-off"); }
  // Reads as user_version and then the byte count: 3 bytes for user 42, version 3, give "face 42_3
  // 3".
  bool WriteFaceFile(DWORD userId, DWORD version, const BYTE*, DWORD size) override {
    Log("face " + std::to_string(userId) + "_" + std::to_string(version) + " " + std::to_string(size));
    return true;
  }
  void DeleteFaceFile(DWORD userId, DWORD version) override {
    Log("delete-face " + std::to_string(userId) + "_" + std::to_string(version));
  }
  // An empty `upload` plays a file that cannot be read.
  bool ReadUploadFile(std::vector<BYTE>& out) override {
    out = upload;
    return !upload.empty();
  }
  bool MoveUploadFile(DWORD userId, DWORD version) override {
    Log("move-upload " + std::to_string(userId) + "_" + std::to_string(version));
    return true;
  }
  void OnFaceStored(DWORD userId, DWORD version) override {
    Log("face-stored " + std::to_string(userId) + "_" + std::to_string(version));
  }
  // Here the version comes before the user, the other way round from the neighbouring face calls:
  // "own-face 301 42".
  void OnOwnFaceChanged(DWORD version, DWORD userId) override {
    Log("own-face " + std::to_string(version) + " " + std::to_string(userId));
  }

  void Log(const std::string& line) { log.push_back(line); }
  // Compares whole lines, so a box or wait line has to be given with its prefix and full text.
  bool Saw(const std::string& line) const {
    for (const std::string& l : log)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> log;
  std::vector<std::string> boxes;
  std::vector<std::string> captions;
  std::vector<unsigned> styles;
  std::deque<int> answers;
  std::vector<int> posted;
  std::string portal;
  bool faceOnDisk = true;
  std::vector<BYTE> upload;
};
