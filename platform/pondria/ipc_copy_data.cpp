#include "platform/pondria/ipc_copy_data.h"

bool CIPCSendCopyData::SendData(WORD main, WORD sub, const void* body, WORD size) {
  // No IsWindow first: for another process's window it is a round trip to the window server on
  // every message, and the send itself fails at once for a window that is gone. Only the
  // broadcast handle must never be sent to: it would reach every top-level window.
  if (m_to == nullptr || m_to == HWND_BROADCAST) return false;
  BYTE packet[bridge::BR_PACKET_MAX];
  const WORD total = bridge::EncodeBridgePacket(main, sub, body, size, packet, sizeof(packet));
  if (total == 0) return false;
  COPYDATASTRUCT data{};
  data.dwData = bridge::BR_COPYDATA_TAG;
  data.cbData = total;
  data.lpData = packet;
  DWORD_PTR answer = 0;
  const LRESULT sent = ::SendMessageTimeoutW(m_to, WM_COPYDATA, reinterpret_cast<WPARAM>(m_from),
                                             reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                             kReplyTimeoutMs, &answer);
  return sent != 0 && answer != 0;
}

bool CIPCRecvCopyData::SetChannelMessageSink(IUnknownEx* sink) {
  m_sink = nullptr;
  if (sink == nullptr) return false;
  void* events = sink->QueryInterface(IID_IChannelEvents, VER_INTERFACE_DEFAULT);
  if (events == nullptr) return false;
  m_sink = static_cast<IChannelEvents*>(events);
  return true;
}

bool CIPCRecvCopyData::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (m_sink == nullptr || data == nullptr || data->dwData != bridge::BR_COPYDATA_TAG) return false;
  bridge::tagBridgeHead head;
  const BYTE* body = nullptr;
  WORD size = 0;
  if (!bridge::DecodeBridgePacket(DWORD(data->dwData), data->lpData, data->cbData, &head, &body, &size)) return false;
  return m_sink->OnClientMessage(&head, body, size, sender);
}
