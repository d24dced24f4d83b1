// The interfaces of the connection component (module "Sonteral"): a TCP connection to the logon
// server or a room server, its event sink, and the network hub that tests a proxy.
#pragma once

#include "common/component.h"
#include "platform/sonteral/proxy_settings.h"
#include "wire/types.h"

// {75E5FEDC-2EF0-4C34-857B-68FF8AB391BB}
constexpr GUID IID_ITcpConnection = {0x75E5FEDC, 0x2EF0, 0x4C34, {0x85, 0x7B, 0x68, 0xFF, 0x8A, 0xB3, 0x91, 0xBB}};
// {729432B9-DEE2-4D29-8F1C-846D9FF14B5D}
constexpr GUID IID_INetworkHub = {0x729432B9, 0xDEE2, 0x4D29, {0x8F, 0x1C, 0x84, 0x6D, 0x9F, 0xF1, 0x4B, 0x5D}};
// {95A8A9A4-8DEF-4324-8674-357A51FD3F7F}
constexpr GUID IID_ISocketEvents = {0x95A8A9A4, 0x8DEF, 0x4324, {0x86, 0x74, 0x35, 0x7A, 0x51, 0xFD, 0x3F, 0x7F}};

constexpr DWORD VER_TCP_CONNECTION = VER_INTERFACE_DEFAULT;
constexpr DWORD VER_NETWORK_HUB = VER_INTERFACE_DEFAULT;
constexpr DWORD VER_SOCKET_EVENTS = VER_INTERFACE_DEFAULT;

// GetState values.
enum : BYTE {
  SOCKET_STATE_IDLE = 0,
  SOCKET_STATE_LINKING = 1,  // resolving, connecting or talking to the proxy
  SOCKET_STATE_LINKED = 2,
};

// OnShut reasons. Close() itself reports nothing, so SHUT_BY_REQUEST is never delivered by this
// component; it is kept for owners that report their own close.
enum : BYTE {
  SHUT_BY_REQUEST = 1,
  SHUT_BY_PEER = 2,          // the server ended the link
  SHUT_NETWORK_ERROR = 3,    // the network failed
  SHUT_BROKEN_MESSAGE = 4,   // a frame that does not decode, or OnRead refused a message
};

// OnLink errors that are not Winsock codes.
enum : int {
  LINK_ERROR_PROXY_REFUSED = 20001,  // the proxy refused the request or answered nonsense
  LINK_ERROR_CLOSED_EARLY = 20002,   // the link ended before it was ready
  LINK_ERROR_NO_ADDRESS = 20003,     // the host name has no IPv4 address
};

// The owner's side. Events come on the owner's window thread, in the order they arose, and one
// at a time: an event never arrives while the sink is still inside another one (events raised
// meanwhile, say during a message box, wait and follow in order). After Close() returns nothing
// more arrives from the link that was closed. The last argument is the connection that raised
// the event.
struct ISocketEvents : IUnknownEx {
  // The attempt ended: 0 linked, otherwise it failed.
  virtual void COMPONENT_CALL OnLink(int error, IUnknownEx* connection) = 0;
  // The link went down (SHUT_ reasons).
  virtual void COMPONENT_CALL OnShut(BYTE reason, IUnknownEx* connection) = 0;
  // One message; `command` holds main in the low half and sub in the high half. Returning false
  // marks the message as malformed: the link is dropped and OnShut(SHUT_BROKEN_MESSAGE) follows.
  virtual bool COMPONENT_CALL OnRead(DWORD command, const void* data, WORD size, IUnknownEx* connection) = 0;
};

struct ITcpConnection : IUnknownEx {
  // Finds ISocketEvents on `sink`; false when it has none. The sink is not owned.
  virtual bool COMPONENT_CALL SetSink(IUnknownEx* sink) = 0;
  virtual BYTE COMPONENT_CALL GetState() = 0;
  // For the following Connect calls; kind PROXY_NONE (or null settings) connects directly.
  virtual void COMPONENT_CALL SetProxy(BYTE kind, const tagProxySettings* proxy) = 0;
  // Drops the link or the attempt, and every event of it not yet delivered.
  virtual void COMPONENT_CALL Close() = 0;
  // Starts an attempt (closing any earlier link first); 0 when started, the outcome comes as
  // OnLink. `host` is a dotted IPv4 address or a name.
  virtual int COMPONENT_CALL Connect(const char* host, WORD port) = 0;
  // The same for an IPv4 address in network byte order (its bytes in memory are a.b.c.d).
  virtual int COMPONENT_CALL Connect(DWORD address, WORD port) = 0;
  // Queues one message (body at most 8176 bytes); false when not linked or refused.
  virtual bool COMPONENT_CALL Send(WORD main, WORD sub, const void* data, WORD size) = 0;
  virtual bool COMPONENT_CALL Send(WORD main, WORD sub) = 0;
};

struct INetworkHub : IUnknownEx {
  // Where CheckProxy asks the proxy to connect to. Without one (or with an empty host) the check
  // ends once the proxy has shown that it speaks its protocol and takes the credentials (for
  // SOCKS 4 and HTTP it is asked for its own address, and a refusal of that target still counts).
  virtual void COMPONENT_CALL SetCheckTarget(const char* host, WORD port) = 0;
  // Connects to the proxy and runs its handshake, waiting at most a few seconds; 0 when the
  // proxy works.
  virtual int COMPONENT_CALL CheckProxy(BYTE kind, const tagProxySettings* proxy) = 0;
};
