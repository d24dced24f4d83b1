// The hall's logon road fed with arbitrary server messages after a link: nothing may crash,
// read out of range or leave the hall in a state it cannot leave.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lobby/hall/hall_logon.h"
#include "lobby/logon/logon_requests.h"
#include "lobby/options/memory_profile.h"

namespace {

// Connect reports a started attempt but raises nothing; the loop below sets `linked`. Send fails
// while the link is down, so the failure roads are run as well.
class CConnection : public IHallConnection {
 public:
  bool CreateConnection() override { return made = true; }
  bool HasConnection() const override { return made; }
  bool IsLinked() const override { return linked; }
  void Close() override { linked = false; }
  void SetProxy(BYTE, const tagProxySettings&) override {}
  int Connect(const char*, WORD) override { return 0; }
  bool Send(WORD, WORD, const void*, WORD) override { return linked; }
  bool made = false;
  bool linked = false;
};

// Gives the same well-formed request each time, so the variety comes from the server's side alone.
class CForm : public ILogonForm {
 public:
  void ShowLogonDialog() override {}
  std::string LogonServerName() override { return "fuzz"; }
  bool ReadOpenProxy(BYTE&, tagProxySettings&) override { return false; }
  WORD BuildLogonRequest(WORD& sub, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) override {
    sub = LS_LOGON_ACCOUNT;
    return BuildAccountLogon("a", "b", tagMachineSerial{}, out);
  }
  void StoreLogonChoices(DWORD, const char*) override {}
};

class CShell : public IHallShell {
 public:
  void ShowWait(const char*) override {}
  void HideWait() override {}
  // The text's length picks the answer, odd for yes (6) and even for 7. Measuring it also reads
  // the text up to its terminator, so one that lacks it can show up under a sanitizer.
  int ShowMessage(const char* text, const char*, unsigned) override { return std::strlen(text) % 2 ? 6 : 7; }
  void PostCommand(int) override {}
  void ShowAccountNotice() override {}
  void SetUserPanelLogon(bool) override {}
  void SetPortalAddress(const char*) override {}
  void NavigatePortal(const char*) override {}
  void EnableWebPanel() override {}
  void SetWebCookies() override {}
  void ShowFrame() override {}
  void FetchLobby() override {}
  void CloseLobby() override {}
  // Odd user ids have no face file, so the input's user id decides whether a finished logon closes
  // the link or starts a fetch.
  bool OwnFaceFileLoads(DWORD userId, DWORD) override { return userId % 2 == 0; }
  void StartFaceTimer(unsigned) override {}
  void StopFaceTimer() override {}
  bool WriteFaceFile(DWORD, DWORD, const BYTE*, DWORD) override { return true; }
  void DeleteFaceFile(DWORD, DWORD) override {}
  // Gives a picture of 2100 bytes whenever an upload asks for one.
  bool ReadUploadFile(std::vector<BYTE>& out) override {
    out.assign(2100, 1);
    return true;
  }
  bool MoveUploadFile(DWORD, DWORD) override { return true; }
  void OnFaceStored(DWORD, DWORD) override {}
  void OnOwnFaceChanged(DWORD, DWORD) override {}
};

class CFiles : public IClientProgramFiles {
 public:
  bool ReadProgramVersion(const char* name, DWORD parts[4]) override {
    if (name[0] != 'D') return false;
    parts[0] = 1;
    parts[1] = parts[2] = parts[3] = 0;
    return true;
  }
};

class CView : public IServerTreeView {
 public:
  void* InsertItem(void*, void*, const char* text, int, CListEntry*) override {
    (void)std::strlen(text);
    // A running number serves as the item handle. It starts at 1, so no item comes back as null,
    // and it is not meant to be dereferenced.
    return reinterpret_cast<void*>(++items);
  }
  void SetItem(void*, const char* text, int) override { (void)std::strlen(text); }
  void SetItemBold(void*) override {}
  bool ExpandItem(void*) override { return true; }
  int AddGameLogo(const char*) override { return 6; }
  std::uintptr_t items = 0;
};

}  // namespace

// The whole hall is built anew for each input, so a finding depends on that input alone and can be
// repeated.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CConnection connection;
  CForm form;
  CShell shell;
  CMemoryProfile profile;
  CFiles files;
  CView view;
  CServerListData list(files);
  CServerTreeModel tree(view);
  // Joined before the first message, so entries inserted by the lists reach the tree.
  list.SetListSink(&tree);
  tagOwnUserBlock own{};
  CHallLogon hall(connection, form, shell, profile, list, tree, own, "127.0.0.1");
  hall.BeginLogon();
  hall.ConnectLogonServer();
  // Raised before OnLink, because the logon request is sent from there and a failed send would
  // close the link at once.
  connection.linked = true;
  hall.OnLink(0);
  // Records of: WORD main, WORD sub, WORD size, then the body.
  std::size_t at = 0;
  // Fewer than six bytes left cannot hold a record's head and end the run.
  while (at + 6 <= size) {
    WORD head[3];
    std::memcpy(head, data + at, 6);
    at += 6;
    // The body is cut to what is left: a head claiming 500 bytes with 20 remaining passes 20, so a
    // read past `n` is the hall's own.
    const std::size_t n = head[2] < size - at ? head[2] : size - at;
    // The mask keeps the main command within 0 to 7, so inputs seldom waste themselves on unknown
    // groups. A refused message is followed by a shut, reason 4.
    if (!hall.OnRead(DWORD(head[0] & 7) | (DWORD(head[1]) << 16), data + at, WORD(n))) hall.OnShut(4);
    at += n;
    // Bit 0x80 of the main word, which the mask above removes from the command, lets the input
    // reopen a closed link. A main word of 0x84 is a group 4 message that also asks for the link
    // back.
    if (!connection.linked && (head[0] & 0x80)) {
      connection.linked = true;
      hall.OnLink(0);
    }
  }
  return 0;
}
