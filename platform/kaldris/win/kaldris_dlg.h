// The frame dialog every frame-based game client derives from: its top-level window (the one
// the lobby knows), the game view on the left and the message area on the right, the client
// kernel on that window, and the services the games call (IKaldrisFrame). A game embeds its
// view, which it hands to the constructor, and its portable model (an IKaldrisGame), which it
// attaches: the slots below forward to the model unless the game overrides them.
#pragma once

#include <windows.h>

#include "platform/kaldris/game_frame.h"
#include "platform/kaldris/win/game_kernel.h"
#include "platform/kaldris/win/kaldris_view.h"
#include "platform/winui/wnd.h"

class CKaldrisDlg : public CWnd, public IKaldrisFrame {
 public:
  // Width of the message area at the right of the view.
  static constexpr int kMessageAreaWidth = 220;
  static constexpr UINT kViewId = 100;
  static constexpr UINT kMessageAreaId = 101;

  // `view` is the game's own view member; it is created with the frame window.
  explicit CKaldrisDlg(CKaldrisView& view);
  ~CKaldrisDlg() override;

  // Creates the frame window and the view, calls InitGameWindow and starts the kernel with the
  // command line. False when any of them fails (the window is then gone).
  bool CreateFrame(const char* commandLine);

  // The game model the slots forward to; kept, not owned.
  void AttachGame(IKaldrisGame& game) { m_game = &game; }

  // ---- the game's slots ----
  virtual bool InitGameWindow() { return m_game == nullptr || m_game->InitGameWindow(); }
  virtual void ResetGameState() {
    if (m_game != nullptr) m_game->ResetGameState();
  }
  virtual void ApplyGameOptions() {
    if (m_game != nullptr) m_game->ApplyGameOptions();
  }
  virtual bool OnGameClock(WORD chair, UINT secondsLeft, UINT clockId) {
    return m_game != nullptr && m_game->OnGameClock(chair, secondsLeft, clockId);
  }
  virtual void OnLookonToggled() {
    if (m_game != nullptr) m_game->OnLookonToggled();
  }
  virtual bool OnSubMessage(WORD sub, const void* data, WORD size) {
    return m_game != nullptr && m_game->OnSubMessage(sub, data, size);
  }
  virtual bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) {
    return m_game != nullptr && m_game->OnSceneMessage(status, lookon, data, size);
  }

  // ---- IKaldrisFrame: clocks ----
  void SetGameTimer(WORD chair, UINT id, UINT seconds) override;
  void KillGameTimer(UINT id) override;
  unsigned GetUserTimer(WORD viewSeat) const override { return m_kernel.Core().GetUserTimer(viewSeat); }
  // Window timers of the game; ids at or above CGameKernel::kSecondTimerId are the frame's.
  void SetWindowTimer(unsigned id, unsigned milliseconds) override;
  void KillWindowTimer(unsigned id) override;

  // ---- seats and users ----
  WORD GetMeChairID() const override { return m_kernel.Core().GetMeChairID(); }
  WORD GetChairCount() const override { return m_kernel.Core().GetServerInfo().wChairCount; }
  WORD SwitchViewChairID(WORD chair) const override { return m_kernel.Core().SwitchViewChairID(chair); }
  const tagUserData* GetUserData(WORD chair) const override { return m_kernel.Core().GetUserData(chair); }
  const tagUserData* GetUserInfo(WORD viewSeat) const override { return m_kernel.Core().GetUserInfo(viewSeat); }
  const tagUserData* GetOwnUserData() const override { return m_kernel.Core().GetOwnUserData(); }
  WORD GetServerType() const override { return m_kernel.Core().GetServerInfo().wServerType; }

  // ---- look-on, sound, status ----
  bool IsLookonMode() const override { return m_kernel.Core().IsLookonMode(); }
  bool IsAllowLookon() const override { return m_kernel.Core().IsAllowLookon(); }
  bool IsAllowUserLookon() const override { return m_kernel.Core().IsAllowUserLookon(); }
  bool AllowUserLookon(DWORD userId, bool allow) override { return m_kernel.Core().AllowUserLookon(userId, allow); }
  bool IsEnableSound() const override { return m_soundEnabled; }
  void EnableSound(bool enable) override { m_soundEnabled = enable; }
  void SetGameStatus(BYTE status) override { m_kernel.Core().SetGameStatus(status); }
  BYTE GetGameStatus() const override { return m_kernel.Core().GetGameStatus(); }

  // ---- sending ----
  using IKaldrisFrame::SendData;
  bool SendData(WORD sub, const void* data, WORD size) override { return m_kernel.Core().SendData(sub, data, size); }
  bool SendUserReady(const void* data = nullptr, WORD size = 0) override {
    return m_kernel.Core().SendUserReady(data, size);
  }
  bool SendTableChat(const char* text, COLORREF color) override { return m_kernel.Core().SendTableChat(text, color); }
  bool SendSeatWish(WORD table, WORD chair) { return m_kernel.Core().SendSeatWish(table, chair); }

  // Plays the "WAVE" resource `name` of `module` when sound is on; no device means no sound.
  bool PlayGameSound(HINSTANCE module, const wchar_t* name);
  bool PlayGameSound(HINSTANCE module, const char* name);
  // A WAVE resource of the program itself.
  void PlayGameSound(const char* wave) override;

  // ---- the message area (GBK text) ----
  void InsertSystemString(const char* text) override;
  void InsertSystemString(const char* text, COLORREF color, bool newLine);
  void InsertGeneralString(const char* text, COLORREF color, bool newLine) override;
  void InsertShtickString(const char* text, COLORREF color, bool newLine) override;
  std::string GetMessageAreaText() const;

  // ---- the program's profile (HKCU\Software\PelmirantGame\<program>) ----
  int GetProfileInt(const char* section, const char* key, int defaultValue) const override;
  void WriteProfileInt(const char* section, const char* key, int value) override;

  // Posts itself WM_CLOSE: closing as the player would.
  void CloseGame() override;

  // Brings the frame to the player: restored if minimised, in front or flashing.
  void ActiveKaldris() override;
  // The kernel, for the games that ask for it by interface.
  void* GetClientKernel(const GUID& iid, DWORD version) { return m_kernel.QueryInterface(iid, version); }
  CGameKernel& Kernel() { return m_kernel; }
  CKaldrisView& View() { return m_view; }

  // The exit code the program ends with: 0 the player closed it, 1 the lobby did.
  int GetCloseReason() const { return m_closeReason; }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnSize(UINT type, int width, int height) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

  // The game's own user events; the frame has already updated its seats. They forward to the
  // attached model.
  virtual void OnEventUserEnter(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserLeave(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserScore(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserStatus(const tagUserData& user, WORD chair, bool lookon);
  IKaldrisGame* Game() const { return m_game; }
  // Whether closing by the player needs the question first: playing and not watching.
  virtual bool ConfirmClose();

 private:
  class CSink : public IGameKernelEvents {
   public:
    explicit CSink(CKaldrisDlg& dlg) : m_dlg(dlg) {}
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
    HWND COMPONENT_CALL GetFrameWindow() override { return m_dlg.m_hWnd; }
    void COMPONENT_CALL ClearSeats() override;
    void COMPONENT_CALL CloseFrame(bool byLobby) override;
    bool COMPONENT_CALL OnSeatClock(WORD chair, UINT secondsLeft, UINT clockId) override;
    bool COMPONENT_CALL OnGameData(const WORD command[2], const void* data, WORD size) override;
    bool COMPONENT_CALL OnFrameNotice(const char* text) override;
    bool COMPONENT_CALL OnScene(BYTE status, bool lookon, const void* data, WORD size) override;
    void COMPONENT_CALL OnTalk(const tagUserData* sender, DWORD reserved, const char* text, COLORREF color) override;
    WORD COMPONENT_CALL SwitchViewChairID(WORD chair) override { return m_dlg.SwitchViewChairID(chair); }
    void COMPONENT_CALL ResetGameFrame() override;
    void COMPONENT_CALL OnEventUserEnter(const tagUserData* user, WORD chair, bool lookon) override;
    void COMPONENT_CALL OnEventUserLeave(const tagUserData* user, WORD chair, bool lookon) override;
    void COMPONENT_CALL OnEventUserScore(const tagUserData* user, WORD chair, bool lookon) override;
    void COMPONENT_CALL OnEventUserStatus(const tagUserData* user, WORD chair, bool lookon) override;
    void COMPONENT_CALL OnLookonToggled() override { m_dlg.OnLookonToggled(); }
    void COMPONENT_CALL OnEventReserved18() override {}
    void COMPONENT_CALL OnEventReserved19() override {}
    void COMPONENT_CALL OnEventReserved20() override {}

   private:
    CKaldrisDlg& m_dlg;
  };

  void RefreshSeats();
  void AppendLine(const char* text, COLORREF color, bool newLine);

  CKaldrisView& m_view;
  IKaldrisGame* m_game = nullptr;
  CSink m_sink{*this};
  CGameKernel m_kernel;
  HWND m_messages = nullptr;
  bool m_soundEnabled = true;
  int m_closeReason = 0;
};
