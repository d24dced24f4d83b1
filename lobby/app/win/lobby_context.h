// The lobby's process-wide context: the own user, the folders, the machine serial, the four
// run-time components, the skin records and the small process-wide services. The application
// object owns the one context; each window is handed it by its owner.
#pragma once

#include <windows.h>

#include "common/component_loader.h"
#include "lobby/app/lobby_context_core.h"
#include "lobby/serverlist/server_list_data.h"
#include "lobby/serverlist/win/program_files.h"
#include "platform/components/component_interfaces.h"

namespace lobby {

// Settings of the build: the portal shown by default and the service's web site.
#define LOBBY_DEFAULT_PORTAL "http://www.pelmirant.example"
#define LOBBY_SERVICE_SITE "http://www.pelmirant.example"
#define LOBBY_TEST_WEB_HOST "http://test.pelmirant.example"
// The partner site the community view opens in the hall page.
#define LOBBY_PARTNER_SITE "http://partner.pelmirant.example"
// The logon server used for a server name the profile does not know.
#ifndef LOBBY_DEFAULT_LOGON_HOST
#define LOBBY_DEFAULT_LOGON_HOST "127.0.0.1"
#endif

class CLobbyContext {
 public:
  CLobbyContext();
  ~CLobbyContext();
  CLobbyContext(const CLobbyContext&) = delete;
  CLobbyContext& operator=(const CLobbyContext&) = delete;

  // Folders, components, skin records, skin provider, friends; false on the first failure.
  bool InitLobbyContext();

  void SetPortalAddress(const char* address) { StorePortalAddress(m_portal, address); }
  const char* GetPortalAddress() const { return m_portal; }
  void ClearOwnUser();

  static void GetMachineSerial(tagMachineSerial* serial);
  void SetWebCookies();
  void ClearWebCookies();
  static bool RegisterBossKey(HWND window, int id, WORD hotKeyCode);
  static bool CopyToClipboard(HWND owner, const char* text);
  bool FetchGameClient(const char* name, WORD kindId);

  tagOwnUser m_ownUser;
  DWORD m_lobbyVersion = LOBBY_VERSION;
  char m_skinFolder[260];
  char m_workFolder[260];

  // Game client programs are looked for in the work folder only.
  CLobbyProgramFiles m_programFiles;
  CServerListData m_serverList;

  tagHallSkin m_hallSkin;
  tagRoomSkin m_roomSkin;
  tagListSkin m_listSkin;
  tagPanelSkin m_panelSkin;
  tagFrameSkin m_frameSkin;
  tagControlSkin m_controlSkin;
  tagChatSkin m_chatSkin;

  // In load order; destroyed in the reverse.
  CComponentLoader m_faceLoader;
  CComponentLoader m_transferLoader;
  CComponentLoader m_friendLoader;
  CComponentLoader m_skinLoader;

  IFaceResource* Faces() const { return m_faceLoader.Get<IFaceResource>(); }
  ITransferService* Transfers() const { return m_transferLoader.Get<ITransferService>(); }
  IFriendDirectory* Friends() const { return m_friendLoader.Get<IFriendDirectory>(); }
  ISkinLibrary* Skins() const { return m_skinLoader.Get<ISkinLibrary>(); }

 private:
  char m_portal[32];
};


}  // namespace lobby
