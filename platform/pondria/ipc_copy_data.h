// The channel between a room of the lobby and its game client: one WM_COPYDATA per message,
// carrying the channel head (with the command word) and the body, sent from one top-level window
// to another. The receiver checks the packing before any byte of the body reaches its sink, and
// hands the sink the window the message came from so the sink can check who is talking.
#pragma once

#include <windows.h>

#include "common/component.h"
#include "wire/channel.h"

// {06E8E442-97C6-48EF-90EF-7733DA4042F3}
constexpr GUID IID_IChannelEvents = {0x06E8E442, 0x97C6, 0x48EF, {0x90, 0xEF, 0x77, 0x33, 0xDA, 0x40, 0x42, 0xF3}};

// The receiving side's sink: false refuses the message.
struct IChannelEvents : IUnknownEx {
  virtual bool COMPONENT_CALL OnClientMessage(const bridge::tagBridgeHead* head, const void* body, WORD size,
                                              HWND sender) = 0;
};

// One sender per message or burst: target and sender window are fixed for its life.
class CIPCSendCopyData {
 public:
  // A receiver that does not answer within this time is given up on, so a hung peer cannot hold
  // the sending window thread for ever. Messages the peer sends back while it handles ours are
  // still delivered to this thread during the wait.
  static constexpr UINT kReplyTimeoutMs = 5000;

  CIPCSendCopyData(HWND to, HWND from) : m_to(to), m_from(from) {}

  // True when the target took the message (its handler answered TRUE). False without sending
  // when there is no target window or the body does not fit a packet.
  bool SendData(WORD main, WORD sub) { return SendData(main, sub, nullptr, 0); }
  bool SendData(WORD main, WORD sub, const void* body, WORD size);

 private:
  HWND m_to;
  HWND m_from;
};

// One per receiving window; its WM_COPYDATA handler passes every message through OnCopyData.
class CIPCRecvCopyData {
 public:
  // `sink` must answer IChannelEvents; the sink is not owned (no Release). False, with no sink
  // kept, when it does not.
  bool SetChannelMessageSink(IUnknownEx* sink);
  // False for a message that is not a channel packet, arrives with no sink, or the sink refuses:
  // the window then gives it to its default handling.
  bool OnCopyData(HWND sender, const COPYDATASTRUCT* data);

 private:
  IChannelEvents* m_sink = nullptr;
};
