// The lobby side's Win32 ports of the game-client channel: the named rendezvous block, the
// client process (started from the lobby's folder, waited for while sent messages are still
// answered, ended when it will not go) and the room window's copy-data sink that hands every
// message, with the window it came from, to the portable channel.
#pragma once

#include <windows.h>

#include <string>

#include "lobby/channel/game_client_channel.h"
#include "platform/pondria/ipc_copy_data.h"
#include "platform/winui/handle.h"

// The 16-byte named mapping a room creates for its client.
class CBridgeMapping {
 public:
  // Names tried when a name is already taken (two rooms of one server in the same second).
  static constexpr int kNameAttempts = 8;

  CBridgeMapping() = default;
  ~CBridgeMapping() { Close(); }
  CBridgeMapping(const CBridgeMapping&) = delete;
  CBridgeMapping& operator=(const CBridgeMapping&) = delete;

  // Names the block from the server's address and port, the time and a random number, creates
  // it and writes the lobby's and the room's windows into it. A name that exists already is
  // never opened: another one is drawn. False when no block could be made.
  bool Create(DWORD serverAddress, WORD serverPort, HWND lobbyWnd, HWND roomWnd);
  // Creates the block under exactly `token`; false when that name exists or cannot be made.
  bool CreateNamed(const char* token, HWND lobbyWnd, HWND roomWnd);
  void Close();

  bridge::tagBridgeShared* Block() const { return static_cast<bridge::tagBridgeShared*>(m_view.Get()); }
  const char* Token() const { return m_token; }
  bool IsOpen() const { return static_cast<bool>(m_view); }

 private:
  CHandle m_mapping;
  CMappedView m_view;
  char m_token[bridge::BR_TOKEN_MAX + 1] = {};
};

// Processes and windows for CGameClientChannel.
class CClientHost : public IClientHostPort {
 public:
  // `folder`: the lobby's program folder (UTF-16, with or without a trailing backslash); the
  // client program is looked for there and runs there.
  explicit CClientHost(std::wstring folder);

  void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) override;
  DWORD GetWindowProcessId(DWORD wnd) override;
  void ShowWindow(DWORD wnd, bool show) override;
  void BringToFront(DWORD wnd) override;
  bool StartProcess(const char* program, const char* commandLine, tagClientProcess* process) override;
  bool IsProcessRunning(std::uintptr_t hProcess) override;
  bool WaitProcessEnd(std::uintptr_t hProcess, DWORD ms) override;
  void TerminateProcess(std::uintptr_t hProcess) override;
  void CloseProcess(const tagClientProcess& process) override;

  const std::wstring& Folder() const { return m_folder; }

 private:
  std::wstring m_folder;
};

// Window handles as the block and the channel keep them (32 bits on the programs' side).
inline HWND WindowFromValue(DWORD value) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value)); }
inline DWORD WindowValue(HWND wnd) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(wnd)); }

// The room window's receiver: its WM_COPYDATA handler calls OnCopyData, and every channel packet
// goes to the channel with the sending window; false sends the message to default handling.
class CClientChannelSink : public IChannelEvents {
 public:
  explicit CClientChannelSink(CGameClientChannel& channel);

  bool OnCopyData(HWND sender, const COPYDATASTRUCT* data) { return m_receiver.OnCopyData(sender, data); }

  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
  bool COMPONENT_CALL OnClientMessage(const bridge::tagBridgeHead* head, const void* body, WORD size,
                                      HWND sender) override;

 private:
  CGameClientChannel& m_channel;
  CIPCRecvCopyData m_receiver;
};
