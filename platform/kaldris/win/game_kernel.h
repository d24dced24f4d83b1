// The client kernel: the frame's channel side (command line, rendezvous block, hello, the
// lobby's messages, the per-second game clock) behind IGameKernel, reporting to the game through
// IGameKernelEvents. The frame dialog uses it directly; a game that is no frame dialog loads it
// from Kaldris.dll by "CreateClientKernel". It works on the game's own top-level window, which it
// subclasses for the channel's WM_COPYDATA and its one-second timer.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

#include "common/component.h"
#include "platform/kaldris/kaldris_core.h"
#include "platform/winui/handle.h"
#include "platform/winui/window_tap.h"

// {04945103-6119-4812-A5CC-60FBED311DAC}
constexpr GUID IID_IGameKernel = {0x04945103, 0x6119, 0x4812, {0xA5, 0xCC, 0x60, 0xFB, 0xED, 0x31, 0x1D, 0xAC}};
// {86DE6157-DE20-4ACD-B215-8E59B8B60EF0}
constexpr GUID IID_IGameKernelEvents = {0x86DE6157, 0xDE20, 0x4ACD, {0xB2, 0x15, 0x8E, 0x59, 0xB8, 0xB6, 0x0E, 0xF0}};

#define KALDRIS_MODULE "Kaldris"
#define KALDRIS_KERNEL_FACTORY "CreateClientKernel"

struct IGameKernel : IUnknownEx {
  // Where the kernel may write lines of its own; kept, not owned.
  virtual bool COMPONENT_CALL SetChatOutput(IUnknownEx* chat) = 0;
  // Reads the command line (GBK), finds the room, says hello. `sink` must answer
  // IGameKernelEvents and give a top-level window.
  virtual bool COMPONENT_CALL StartKernel(const char* commandLine, IUnknownEx* sink) = 0;
  virtual bool COMPONENT_CALL IsLookonMode() = 0;
  virtual const tagKernelServerInfo* COMPONENT_CALL GetServerInfo() = 0;
  // A round is over: the clock stops.
  virtual void COMPONENT_CALL RoundFinished() = 0;
  virtual WORD COMPONENT_CALL GetMeChairID() = 0;
  virtual const tagUserData* COMPONENT_CALL GetOwnUserData() = 0;
  virtual const tagUserData* COMPONENT_CALL GetUserData(WORD chair) = 0;
  virtual bool COMPONENT_CALL SendData(WORD main, WORD sub, const void* data, WORD size) = 0;
  virtual bool COMPONENT_CALL SendUserReady(const void* data, WORD size) = 0;
  virtual bool COMPONENT_CALL SendTableChat(DWORD reserved, const char* text, COLORREF color) = 0;
};

// The game's side, in slot order. Chairs are table chairs; `lookon` says the user watches.
struct IGameKernelEvents : IUnknownEx {
  virtual HWND COMPONENT_CALL GetFrameWindow() = 0;
  // A new table is being learnt: every seat is empty.
  virtual void COMPONENT_CALL ClearSeats() = 0;
  // The lobby asked the client to close; close without asking the player.
  virtual void COMPONENT_CALL CloseFrame(bool byLobby) = 0;
  virtual bool COMPONENT_CALL OnSeatClock(WORD chair, UINT secondsLeft, UINT clockId) = 0;
  // Game messages (main 100); false when malformed.
  virtual bool COMPONENT_CALL OnGameData(const WORD command[2], const void* data, WORD size) = 0;
  // A notice of the game server for the message area; false leaves it to the kernel.
  virtual bool COMPONENT_CALL OnFrameNotice(const char* text) = 0;
  virtual bool COMPONENT_CALL OnScene(BYTE status, bool lookon, const void* data, WORD size) = 0;
  virtual void COMPONENT_CALL OnTalk(const tagUserData* sender, DWORD reserved, const char* text, COLORREF color) = 0;
  virtual WORD COMPONENT_CALL SwitchViewChairID(WORD chair) = 0;
  // The game's own state is to be cleared (served again for a new table).
  virtual void COMPONENT_CALL ResetGameFrame() = 0;
  virtual void COMPONENT_CALL OnEventUserEnter(const tagUserData* user, WORD chair, bool lookon) = 0;
  virtual void COMPONENT_CALL OnEventUserLeave(const tagUserData* user, WORD chair, bool lookon) = 0;
  virtual void COMPONENT_CALL OnEventUserScore(const tagUserData* user, WORD chair, bool lookon) = 0;
  virtual void COMPONENT_CALL OnEventUserStatus(const tagUserData* user, WORD chair, bool lookon) = 0;
  // The watched player changed what watchers may see.
  virtual void COMPONENT_CALL OnLookonToggled() = 0;
  virtual void COMPONENT_CALL OnEventReserved18() = 0;
  virtual void COMPONENT_CALL OnEventReserved19() = 0;
  virtual void COMPONENT_CALL OnEventReserved20() = 0;
};

class CGameKernel final : public IGameKernel {
 public:
  // The id of the kernel's one-second timer on the game's window; games keep their own timers
  // below it.
  static constexpr UINT_PTR kSecondTimerId = 0x7F01;

  // `owned`: Release deletes the kernel (made by the factory); otherwise its owner does.
  explicit CGameKernel(bool owned = false);
  ~CGameKernel();
  CGameKernel(const CGameKernel&) = delete;
  CGameKernel& operator=(const CGameKernel&) = delete;

  void COMPONENT_CALL Release() override;
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
  bool COMPONENT_CALL SetChatOutput(IUnknownEx* chat) override;
  bool COMPONENT_CALL StartKernel(const char* commandLine, IUnknownEx* sink) override;
  bool COMPONENT_CALL IsLookonMode() override { return m_core.IsLookonMode(); }
  const tagKernelServerInfo* COMPONENT_CALL GetServerInfo() override;
  void COMPONENT_CALL RoundFinished() override { m_core.KillGameTimer(0); }
  WORD COMPONENT_CALL GetMeChairID() override { return m_core.GetMeChairID(); }
  const tagUserData* COMPONENT_CALL GetOwnUserData() override { return m_core.GetOwnUserData(); }
  const tagUserData* COMPONENT_CALL GetUserData(WORD chair) override { return m_core.GetUserData(chair); }
  bool COMPONENT_CALL SendData(WORD main, WORD sub, const void* data, WORD size) override {
    return m_core.SendRelay(main, sub, data, size);
  }
  bool COMPONENT_CALL SendUserReady(const void* data, WORD size) override { return m_core.SendUserReady(data, size); }
  bool COMPONENT_CALL SendTableChat(DWORD, const char* text, COLORREF color) override {
    return m_core.SendTableChat(text, color);
  }

  // The player closes the client: the lobby is told (unless it asked for the close) and the
  // kernel lets go of the window.
  void CloseKernel();

  // For the frame dialog: the whole core, a redraw request, and a record of every channel
  // message with what became of it (tests log it).
  CKaldrisCore& Core() { return m_core; }
  const CKaldrisCore& Core() const { return m_core; }
  void SetUpdateHandler(std::function<void()> handler) { m_update = std::move(handler); }
  void SetChannelObserver(std::function<void(WORD main, WORD sub, WORD size, bool accepted)> observer) {
    m_observer = std::move(observer);
  }
  HWND FrameWindow() const { return m_frame; }

 private:
  class CHost : public IKaldrisHost {
   public:
    explicit CHost(CGameKernel& kernel) : m_kernel(kernel) {}
    bridge::tagBridgeShared* OpenBridgeBlock(const char* token) override;
    void SendToWindow(DWORD to, DWORD from, WORD main, WORD sub, const void* body, WORD size) override;
    void CloseFrame() override;
    void UpdateView() override;

   private:
    CGameKernel& m_kernel;
  };
  class CGame : public IKaldrisCoreEvents {
   public:
    explicit CGame(CGameKernel& kernel) : m_kernel(kernel) {}
    void ResetGameState() override;
    void ClearSeats() override;
    bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
    void OnLookonToggled() override;
    bool OnSubMessage(WORD sub, const void* data, WORD size) override;
    bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;
    void OnUserEnter(const tagUserData& user, WORD chair, bool lookon) override;
    void OnUserLeave(const tagUserData& user, WORD chair, bool lookon) override;
    void OnUserScore(const tagUserData& user, WORD chair, bool lookon) override;
    void OnUserStatus(const tagUserData& user, WORD chair, bool lookon) override;
    void OnTableChat(const tagUserData* sender, const char* text, COLORREF color) override;
    void OnFrameNotice(const char* text) override;

   private:
    CGameKernel& m_kernel;
  };

  static bool FrameMessage(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A lobby message taken and answered before it is handled.
  struct tagHeldMessage {
    DWORD sender;
    WORD main;
    WORD sub;
    std::vector<BYTE> body;
  };
  static constexpr std::size_t kMaxHeld = 256;
  bool HoldLobbyMessage(DWORD sender, WORD main, WORD sub, const BYTE* body, WORD size);
  void DeliverHeld();
  bool HandleLobbyMessage(DWORD sender, WORD main, WORD sub, const void* body, WORD size);
  void Detach();

  bool m_owned;
  CHost m_host{*this};
  CGame m_game{*this};
  CKaldrisCore m_core{m_host, m_game};
  IGameKernelEvents* m_sink = nullptr;
  IUnknownEx* m_chat = nullptr;
  HWND m_frame = nullptr;
  winui::CWindowTap m_tap;
  std::deque<tagHeldMessage> m_held;
  bool m_delivering = false;
  CHandle m_mapping;
  CMappedView m_view;
  tagKernelServerInfo m_serverInfo = {};
  std::function<void()> m_update;
  std::function<void(WORD, WORD, WORD, bool)> m_observer;
};
