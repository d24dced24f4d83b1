/*
 * Runs one client's link with the lobby on the game's own window. FrameMessage, tapped into that
 * window, decodes each bridge packet and either holds it in m_held or hands it straight to m_core.
 * What the core decides comes back through two adapters: CHost for the window, the shared block
 * and outgoing messages, and CGame for the events passed on to m_sink. StartKernel has to succeed
 * before messages flow, and an end runs CloseKernel before Detach, so that the core closes while
 * window and block are still held.
 */
#include "platform/kaldris/win/game_kernel.h"

#include "platform/pondria/ipc_copy_data.h"
#include "platform/winui/text.h"

namespace {

// Posted to the game's window when the lobby asks for the close: the close runs after the
// channel message that asked for it has been answered.
const UINT kCloseNowMessage = WM_APP + 0x3F01;

// Window handles carry only 32 significant bits even on 64-bit Windows, so they survive the trip
// through a DWORD channel field.
HWND WindowFromValue(DWORD value) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value)); }
DWORD WindowValue(HWND wnd) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(wnd)); }

}  // namespace

CGameKernel::CGameKernel(bool owned) : m_owned(owned) {}

CGameKernel::~CGameKernel() {
  CloseKernel();
  Detach();
}

void CGameKernel::Release() {
  if (m_owned) delete this;
}

void* CGameKernel::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_IGameKernel, VER_GAME_KERNEL) || AsksForUnknown(iid, version))
    return static_cast<IGameKernel*>(this);
  return nullptr;
}

// Null clears the pointer and is answered with false.
bool CGameKernel::SetChatOutput(IUnknownEx* chat) {
  m_chat = chat;
  return chat != nullptr;
}

bool CGameKernel::StartKernel(const char* commandLine, IUnknownEx* sink) {
  // A kernel serves one window at a time: a second start is refused while m_frame is set.
  if (m_frame != nullptr || sink == nullptr || commandLine == nullptr) return false;
  auto* events = static_cast<IGameKernelEvents*>(sink->QueryInterface(IID_IGameKernelEvents, VER_INTERFACE_DEFAULT));
  if (events == nullptr) return false;
  HWND frame = events->GetFrameWindow();
  // The lobby knows the client by this one window: hello, every message and the boss key.
  if (frame == nullptr || !::IsWindow(frame) || ::GetParent(frame) != nullptr) return false;
  if (!m_tap.Attach(frame, &CGameKernel::FrameMessage, this)) return false;
  // Both are set before the core starts, because a callback made during the start would find no
  // sink or window without them.
  m_sink = events;
  m_frame = frame;
  if (!m_core.StartKernel(commandLine, WindowValue(frame))) {
    // Takes the tap off and drops a block the core may have opened. It also clears m_frame, so a
    // later StartKernel gets past its first check.
    Detach();
    m_sink = nullptr;
    return false;
  }
  ::SetTimer(frame, kSecondTimerId, 1000, nullptr);
  return true;
}

const tagKernelServerInfo* CGameKernel::GetServerInfo() {
  // The copy lives in the kernel, so the returned pointer stays good as long as the kernel does;
  // the next call overwrites what it points to.
  m_serverInfo = m_core.GetServerInfo();
  return &m_serverInfo;
}

void CGameKernel::CloseKernel() {
  // The player's close, the window's destruction and the destructor can all lead here, so a core
  // that is not started is left alone.
  if (m_core.IsStarted()) m_core.CloseKernel();
}

void CGameKernel::Detach() {
  if (m_frame != nullptr) {
    // A window that is already gone took its timer with it; only the pointer is left to clear.
    if (::IsWindow(m_frame)) {
      ::KillTimer(m_frame, kSecondTimerId);
      m_tap.Detach();
    }
    m_frame = nullptr;
  }
  // The address OpenBridgeBlock gave the core is invalid from here on.
  m_view.Reset();
  m_mapping.Reset();
}

// True means the message is used up and *result is its answer; false leaves it to the window's own
// procedure.
bool CGameKernel::FrameMessage(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* self = static_cast<CGameKernel*>(context);
  switch (msg) {
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      bridge::tagBridgeHead head;
      const BYTE* body = nullptr;
      WORD size = 0;
      // Copy data of another tag, or a packet that does not decode, is left to the game's window.
      if (cds == nullptr || cds->dwData != bridge::BR_COPYDATA_TAG ||
          !bridge::DecodeBridgePacket(DWORD(cds->dwData), cds->lpData, cds->cbData, &head, &body, &size))
        return false;
      // For WM_COPYDATA, wParam is the sending window.
      const DWORD sender = WindowValue(reinterpret_cast<HWND>(wParam));
      // The lobby waits on each message it sends. A game message is answered as soon as it is
      // held, so that the lobby is free again while the game handles it (and answers it through
      // the lobby). Whatever the lobby sends meanwhile waits its turn instead of running inside
      // the game's handler.
      const bool game = head.wMainCmd == bridge::BR_MAIN_RELAY && head.wSubCmd == bridge::BR_RELAY_DOWN;
      // Example: a relay message is held, answered and being handled when a second message of
      // another kind arrives. m_delivering is true, so that one is held and answered too, and the
      // outer DeliverHeld loop takes it next. A message that cannot be held is handled at once,
      // and its answer tells whether it was accepted.
      if ((game || self->m_delivering) && self->HoldLobbyMessage(sender, head.wMainCmd, head.wSubCmd, body, size)) {
        // Only a message sent from another thread has a waiting sender to let go.
        if (::InSendMessage()) ::ReplyMessage(TRUE);
        self->DeliverHeld();
        *result = TRUE;
        return true;
      }
      const bool accepted = self->HandleLobbyMessage(sender, head.wMainCmd, head.wSubCmd, body, size);
      *result = accepted ? TRUE : FALSE;
      return true;
    }
    case WM_TIMER:
      // Timers with other ids are the game's own.
      if (wParam != kSecondTimerId) return false;
      try {
        self->m_core.OnSecond();
      } catch (...) {
      }
      *result = 0;
      return true;
    case WM_NCDESTROY:
      // The window's own procedure still sees its last message.
      self->CloseKernel();
      self->Detach();
      return false;
    default:
      if (msg != kCloseNowMessage) return false;
      // The sink may release this kernel: nothing of it is touched afterwards.
      if (self->m_sink != nullptr) self->m_sink->CloseFrame(true);
      *result = 0;
      return true;
  }
}

bool CGameKernel::HoldLobbyMessage(DWORD sender, WORD main, WORD sub, const BYTE* body, WORD size) {
  // With kMaxHeld messages waiting, the next one is not held.
  if (!m_core.HearsFrom(sender) || m_held.size() >= kMaxHeld) return false;
  try {
    // The sender's data lasts only while it waits.
    m_held.push_back({sender, main, sub, std::vector<BYTE>(body, body + size)});
  } catch (...) {
    return false;
  }
  return true;
}

void CGameKernel::DeliverHeld() {
  if (m_delivering) return;  // the handler below us delivers it next
  m_delivering = true;
  // The queue is looked at again after each message, so those added by a nested FrameMessage are
  // delivered here in order of arrival.
  while (!m_held.empty()) {
    // Moved out and popped before it is handled, so the body belongs to this loop while the queue
    // changes.
    const tagHeldMessage held = std::move(m_held.front());
    m_held.pop_front();
    HandleLobbyMessage(held.sender, held.main, held.sub, held.body.empty() ? nullptr : held.body.data(),
                       WORD(held.body.size()));
  }
  m_delivering = false;
}

bool CGameKernel::HandleLobbyMessage(DWORD sender, WORD main, WORD sub, const void* body, WORD size) {
  bool accepted = false;
  try {
    accepted = m_core.OnChannelMessage(sender, main, sub, body, size);
  } catch (...) {
    accepted = false;  // nothing leaves the window procedure
  }
  // The observer also hears of refused messages and of those that threw, both with accepted false.
  if (m_observer) m_observer(main, sub, size, accepted);
  return accepted;
}

// ---- host ----

bridge::tagBridgeShared* CGameKernel::CHost::OpenBridgeBlock(const char* token) {
  if (token == nullptr || token[0] == '\0') return nullptr;
  HANDLE mapping = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, winui::GbkToWide(token).c_str());
  if (mapping == nullptr) return nullptr;
  // Local owners until both steps succeed: if the view fails, the kernel's members stay as they
  // were.
  CHandle owned(mapping);
  CMappedView view(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bridge::BR_SHARED_SIZE));
  if (!view) return nullptr;
  m_kernel.m_mapping = std::move(owned);
  m_kernel.m_view = std::move(view);
  return static_cast<bridge::tagBridgeShared*>(m_kernel.m_view.Get());
}

void CGameKernel::CHost::SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) {
  CIPCSendCopyData(WindowFromValue(to), WindowFromValue(from)).SendData(main, sub, body, size);
}

void CGameKernel::CHost::CloseFrame() {
  // Posted, since the core may still be inside OnChannelMessage, and the sink may release the
  // kernel when it closes.
  if (m_kernel.m_frame != nullptr) ::PostMessageW(m_kernel.m_frame, kCloseNowMessage, 0, 0);
}

void CGameKernel::CHost::UpdateView() {
  if (m_kernel.m_update) m_kernel.m_update();
}

// ---- game ----

void CGameKernel::CGame::ResetGameState() {
  if (m_kernel.m_sink) m_kernel.m_sink->ResetGameFrame();
}
void CGameKernel::CGame::ClearSeats() {
  if (m_kernel.m_sink) m_kernel.m_sink->ClearSeats();
}
bool CGameKernel::CGame::OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) {
  // Without a sink, the events that have an answer report false to the core.
  return m_kernel.m_sink != nullptr && m_kernel.m_sink->OnSeatClock(chair, secondsLeft, id);
}
void CGameKernel::CGame::OnLookonToggled() {
  if (m_kernel.m_sink) m_kernel.m_sink->OnLookonToggled();
}
bool CGameKernel::CGame::OnSubMessage(WORD sub, const void* data, WORD size) {
  // The sink takes main and sub command as a pair; only the sub command varies here.
  const WORD command[2] = {bridge::BR_GAME_MAIN_GAME, sub};
  return m_kernel.m_sink != nullptr && m_kernel.m_sink->OnGameData(command, data, size);
}
bool CGameKernel::CGame::OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) {
  return m_kernel.m_sink != nullptr && m_kernel.m_sink->OnScene(status, lookon, data, size);
}
void CGameKernel::CGame::OnUserEnter(const tagUserData& user, WORD chair, bool lookon) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnEventUserEnter(&user, chair, lookon);
}
void CGameKernel::CGame::OnUserLeave(const tagUserData& user, WORD chair, bool lookon) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnEventUserLeave(&user, chair, lookon);
}
void CGameKernel::CGame::OnUserScore(const tagUserData& user, WORD chair, bool lookon) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnEventUserScore(&user, chair, lookon);
}
void CGameKernel::CGame::OnUserStatus(const tagUserData& user, WORD chair, bool lookon) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnEventUserStatus(&user, chair, lookon);
}
void CGameKernel::CGame::OnTableChat(const tagUserData* sender, const char* text, COLORREF color) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnTalk(sender, 0, text, color);
}
void CGameKernel::CGame::OnFrameNotice(const char* text) {
  if (m_kernel.m_sink) m_kernel.m_sink->OnFrameNotice(text);
}
