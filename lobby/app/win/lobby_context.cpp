/*
 * Sets up and keeps what the whole lobby shares: the work folder, the loaded components, the skin
 * records and the own user's block. InitLobbyContext finds the folder first, then loads the
 * components, and only then fills the skins and reads the friend records through them. A failed
 * step returns false and leaves the unloading to the destructor. The remaining methods serve the
 * running lobby with the machine serial, web cookies, boss key, clipboard and client downloads.
 */
#include "lobby/app/win/lobby_context.h"

#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/gbk_field.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

// NetBIOS as the adapter enumeration needs it; the library is loaded at run time.
#pragma pack(push, 1)
struct tagNcb {
  // Netbios reads and writes this block by offset, so the order, sizes and packing of the fields
  // must stay as they are.
  UCHAR command;
  UCHAR retcode;
  UCHAR lsn;
  UCHAR num;
  PUCHAR buffer;
  WORD length;
  UCHAR callname[16];
  UCHAR name[16];
  UCHAR rto;
  UCHAR sto;
  void* post;
  UCHAR lana_num;
  UCHAR cmd_cplt;
  UCHAR reserve[10];
  HANDLE event;
};
#pragma pack(pop)
constexpr UCHAR NCB_RESET = 0x32, NCB_ASTAT = 0x33, NCB_ENUM = 0x37;
typedef UCHAR(WINAPI* NetbiosProc)(tagNcb*);

class CWin32MachineFacts final : public IMachineFacts {
 public:
  DWORD WindowsVersion() override {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    // The major version sits in the low word: Windows 6.1 gives 0x00010006.
    return (DWORD(info.dwMinorVersion & 0xFFFF) << 16) | DWORD(info.dwMajorVersion & 0xFFFF);
  }

  // Lists the adapters, then resets and queries each in turn. A failure ends the reading but keeps
  // the addresses gathered so far, so the result may be anything from 0 to capacity.
  WORD ReadAdapterAddresses(BYTE* out, WORD capacity) override {
    WORD written = 0;
    HMODULE netapi = LoadLibraryW(L"NetApi32.dll");
    if (netapi == nullptr) return 0;
    auto netbios = reinterpret_cast<NetbiosProc>(reinterpret_cast<void*>(GetProcAddress(netapi, "Netbios")));
    if (netbios != nullptr) {
      BYTE lanas[256] = {};
      tagNcb ncb{};
      ncb.command = NCB_ENUM;
      ncb.buffer = lanas;
      ncb.length = sizeof(lanas);
      if (netbios(&ncb) == 0) {
        // Byte 0 of the list is the count and the adapter numbers follow, hence lanas[i + 1]; the
        // second loop condition keeps that index inside the array.
        const int count = lanas[0];
        for (int i = 0; i < count && i + 1 < int(sizeof(lanas)) && written < capacity; ++i) {
          // An adapter number has to be reset in this process before the status query is accepted.
          tagNcb reset{};
          reset.command = NCB_RESET;
          reset.lana_num = lanas[i + 1];
          if (netbios(&reset) != 0) break;
          BYTE status[348] = {};
          tagNcb astat{};
          astat.command = NCB_ASTAT;
          astat.lana_num = lanas[i + 1];
          // NetBIOS names are 16 bytes padded with blanks; "*" asks for the local adapter's own
          // status.
          std::memset(astat.callname, ' ', sizeof(astat.callname));
          astat.callname[0] = '*';
          astat.buffer = status;
          astat.length = sizeof(status);
          if (netbios(&astat) != 0) break;
          // The last address is cut to the room left: with a capacity of 12, two adapters fit
          // whole and the loop then ends.
          const WORD n = WORD(capacity - written < 6 ? capacity - written : 6);
          std::memcpy(out + written, status, n);  // the adapter address opens the status
          written = WORD(written + n);
        }
      }
    }
    FreeLibrary(netapi);
    return written;
  }

  DWORD VolumeSerial(int drive) override {
    static const wchar_t* roots[3] = {L"C:\\", L"D:\\", L"E:\\"};
    if (drive < 0 || drive > 2) return 0;
    DWORD serial = 0;
    // Without this mode an empty removable drive could bring up a system error box. The mode
    // applies to the whole process, so the old one is put back.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    if (!GetVolumeInformationW(roots[drive], nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) serial = 0;
    SetErrorMode(oldMode);
    return serial;
  }
};

void SetCookie(const char* name, const char* value) {
  char text[128];
  std::snprintf(text, sizeof(text), "%s=%s", name, value);
  // No expiry date is given, so WinINet treats these as session cookies.
  InternetSetCookieW(winui::GbkToWide(LOBBY_SERVICE_SITE).c_str(), nullptr, winui::GbkToWide(text).c_str());
}

}  // namespace

CLobbyContext::CLobbyContext()
    : m_serverList(m_programFiles),
      m_faceLoader(IID_IFaceResource, VER_INTERFACE_DEFAULT, ULLAVEN_FACTORY, ULLAVEN_MODULE),
      m_transferLoader(IID_ITransferService, VER_TRANSFER_SERVICE, DAZOZARU_FACTORY, DAZOZARU_MODULE),
      m_friendLoader(IID_IFriendDirectory, VER_FRIEND_DIRECTORY, ZUZADUVOR_FACTORY, ZUZADUVOR_MODULE),
      m_skinLoader(IID_ISkinLibrary, VER_INTERFACE_DEFAULT, CASKEL_FACTORY, CASKEL_MODULE) {
  // All records start as zeros, so they have defined content even when InitLobbyContext fails
  // before filling them.
  ClearOwnUser();
  m_skinFolder[0] = m_workFolder[0] = '\0';
  std::memset(&m_hallSkin, 0, sizeof(m_hallSkin));
  std::memset(&m_roomSkin, 0, sizeof(m_roomSkin));
  std::memset(&m_listSkin, 0, sizeof(m_listSkin));
  std::memset(&m_panelSkin, 0, sizeof(m_panelSkin));
  std::memset(&m_frameSkin, 0, sizeof(m_frameSkin));
  std::memset(&m_controlSkin, 0, sizeof(m_controlSkin));
  std::memset(&m_chatSkin, 0, sizeof(m_chatSkin));
  StorePortalAddress(m_portal, LOBBY_DEFAULT_PORTAL);
}

// Also runs after a start that failed halfway, so UnloadComponent must cope with a loader that
// never loaded anything.
CLobbyContext::~CLobbyContext() {
  // Reverse of the load order.
  m_skinLoader.UnloadComponent();
  m_friendLoader.UnloadComponent();
  m_transferLoader.UnloadComponent();
  m_faceLoader.UnloadComponent();
}

void CLobbyContext::ClearOwnUser() { std::memset(&m_ownUser, 0, sizeof(m_ownUser)); }

bool CLobbyContext::InitLobbyContext() {
  std::srand(unsigned(std::time(nullptr)));
  wchar_t module[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // A count of MAX_PATH means the path was cut, and the folder taken from it could be wrong.
  if (n == 0 || n >= MAX_PATH) return false;
  WorkFolderFromModulePath(winui::WideToGbk(std::wstring_view(module, n)).c_str(), m_workFolder);
  // Relative file names now resolve against the program's folder, wherever the lobby was started
  // from.
  SetCurrentDirectoryW(winui::GbkToWide(m_workFolder).c_str());
  m_programFiles.SetFolder(m_workFolder);
  char skin[600];
  std::snprintf(skin, sizeof(skin), "%s\\Skin", m_workFolder);
  gbk::CopyToField(m_skinFolder, skin);

  // The chain stops at the first component that fails, so the later ones are not tried.
  if (!m_faceLoader.LoadComponent() || !m_transferLoader.LoadComponent() || !m_friendLoader.LoadComponent() ||
      !m_skinLoader.LoadComponent())
    return false;

  // Used without a null check, which holds only because all loaders have succeeded by now.
  ISkinLibrary* skins = Skins();
  skins->FillHallSkin(&m_hallSkin);
  skins->FillRoomSkin(&m_roomSkin);
  skins->FillListSkin(&m_listSkin);
  skins->FillPanelSkin(&m_panelSkin);
  skins->FillFrameSkin(&m_frameSkin);
  skins->FillControlSkin(&m_controlSkin);
  skins->FillChatSkin(&m_chatSkin);
  auto* provider = static_cast<ISkinProvider*>(skins->GetSkinProvider(IID_ISkinProvider, VER_INTERFACE_DEFAULT));
  // The skin manager takes its provider from the loaded skin library, so this cannot move above
  // the loading.
  if (!CCaskelManager::LoadCaskel(provider)) return false;

  Friends()->LoadRecords();
  return true;
}

// The first call reads the machine and later calls copy that result, so an adapter added during
// the run does not change the serial.
void CLobbyContext::GetMachineSerial(tagMachineSerial* serial) {
  // Read once a run: asking the adapters costs every room's opening several milliseconds.
  static const tagMachineSerial once = [] {
    tagMachineSerial read{};
    CWin32MachineFacts facts;
    ComposeMachineSerial(facts, &read);
    return read;
  }();
  *serial = once;
}

void CLobbyContext::SetWebCookies() {
  char number[16];
  // A DWORD has at most 10 digits, so 16 bytes are enough. The buffer can be reused because
  // SetCookie formats the value into its own text before returning.
  std::snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(m_ownUser.dwUserID));
  SetCookie("UserID", number);
  std::snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(m_ownUser.dwGameID));
  SetCookie("GameID", number);
  SetCookie("Accounts", m_ownUser.szAccount);
  SetCookie("Password", m_ownUser.szPassword);
}

void CLobbyContext::ClearWebCookies() {
  // Clearing means overwriting with an empty value. The list also names UserToken, which
  // SetWebCookies does not set.
  for (const char* name : {"UserID", "GameID", "Accounts", "Password", "UserToken"}) SetCookie(name, "");
}

bool CLobbyContext::RegisterBossKey(HWND window, int id, WORD hotKeyCode) {
  const tagHotKey key = HotKeyFromControlCode(hotKeyCode);
  // The old key under this id is dropped first, so a changed setting replaces it; when none is
  // registered the call merely fails. If the new key is refused, the window is left without one.
  UnregisterHotKey(window, id);
  return RegisterHotKey(window, id, key.modifiers, key.key) != FALSE;
}

bool CLobbyContext::CopyToClipboard(HWND owner, const char* text) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (EmptyClipboard()) {
    const std::size_t length = std::strlen(text);
    // The clipboard wants a movable block. The extra zeroed byte ends the text, since only the
    // characters themselves are copied.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (block != nullptr) {
      if (void* p = GlobalLock(block)) {
        std::memcpy(p, text, length);
        GlobalUnlock(block);
        ok = SetClipboardData(CF_TEXT, block) != nullptr;
      }
      // After a successful SetClipboardData the system owns the block, so it is freed here only
      // when the hand-over did not happen.
      if (!ok) GlobalFree(block);
    }
  }
  CloseClipboard();
  return ok;
}

bool CLobbyContext::FetchGameClient(const char* name, WORD kindId) {
  tagFetchOrder order;
  BuildFetchOrder(name, kindId, m_workFolder, LOBBY_SERVICE_SITE, &order);
  // The order is a local variable, so its address is valid only during this call.
  if (ITransferService* transfers = Transfers()) transfers->QueueDownload(1, &order);
  return true;
}

}  // namespace lobby
