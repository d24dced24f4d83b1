// The Winsock side of the connection component: one hidden message-only window per connection,
// created on the owner's window thread, receives the socket and lookup notices there and hands
// them to the portable core, which delivers the events to the sink on the same thread.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <map>
#include <memory>

#include "platform/sonteral/link_core.h"
#include "platform/sonteral/sonteral.h"

namespace sonteral {

class CTcpConnection final : public ITcpConnection, private ILinkSocket {
 public:
  // Null when Winsock or the window cannot be had.
  static CTcpConnection* Create();

  void COMPONENT_CALL Release() override;
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
  bool COMPONENT_CALL SetSink(IUnknownEx* sink) override;
  BYTE COMPONENT_CALL GetState() override;
  void COMPONENT_CALL SetProxy(BYTE kind, const tagProxySettings* proxy) override;
  void COMPONENT_CALL Close() override;
  int COMPONENT_CALL Connect(const char* host, WORD port) override;
  int COMPONENT_CALL Connect(DWORD address, WORD port) override;
  bool COMPONENT_CALL Send(WORD main, WORD sub, const void* data, WORD size) override;
  bool COMPONENT_CALL Send(WORD main, WORD sub) override;

 private:
  CTcpConnection();
  ~CTcpConnection() override;
  CTcpConnection(const CTcpConnection&) = delete;
  CTcpConnection& operator=(const CTcpConnection&) = delete;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void OnSocket(WORD event, WORD error);
  void OnLookup(HANDLE task, WORD error);
  int Start(const tagLinkStep& step, bool fromCall);
  void Flush();
  void ReadSome(bool drain);
  void Settle();  // delivers, and deletes a released object once nothing runs on it
  void Kick();    // events raised by a call are delivered from the message loop, never inside it
  void Drop() override;

  HWND hwnd_ = nullptr;
  SOCKET socket_ = INVALID_SOCKET;
  UINT socket_message_ = 0;  // changes with every socket, so notices of an old one are ignored
  HANDLE lookup_ = nullptr;
  std::unique_ptr<char[]> lookup_buffer_;
  // Lookups given up by Close(): their buffers stay until the system's answer has come.
  std::map<HANDLE, std::unique_ptr<char[]>> abandoned_;
  CLinkCore core_;
  int busy_ = 0;
  bool released_ = false;
  bool winsock_ = false;
};

class CNetworkHub final : public INetworkHub {
 public:
  static CNetworkHub* Create();

  void COMPONENT_CALL Release() override;
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
  void COMPONENT_CALL SetCheckTarget(const char* host, WORD port) override;
  int COMPONENT_CALL CheckProxy(BYTE kind, const tagProxySettings* proxy) override;

  // Time allowed for the whole check.
  static constexpr DWORD kCheckMillis = 5000;

 private:
  CNetworkHub() = default;
  ~CNetworkHub();
  bool winsock_ = false;
  std::string check_host_;
  WORD check_port_ = 0;
};

}  // namespace sonteral
