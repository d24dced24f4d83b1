// The frame dialog every frame-based game client derives from: its top-level window (the one
// the lobby knows), the game view on the left and the message area on the right, the client
// kernel on that window, and the services the games call. Games override the slots below, in
// this order, and embed their view, which they hand to the constructor.
#pragma once

#include <windows.h>

#include "platform/kaldris/win/game_kernel.h"
#include "platform/kaldris/win/kaldris_view.h"
#include "platform/winui/wnd.h"

class CKaldrisDlg : public CWnd {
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

  // ---- the game's slots ----
  virtual bool InitGameWindow() = 0;
  virtual void ResetGameState() = 0;
  virtual void ApplyGameOptions() = 0;
  virtual bool OnGameClock(WORD chair, UINT secondsLeft, UINT clockId) = 0;
  virtual bool OnLookonToggled() = 0;
  virtual bool OnSubMessage(WORD sub, const void* data, WORD size) = 0;
  virtual bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) = 0;

  // ---- clocks ----
  void SetGameTimer(WORD chair, UINT id, UINT seconds);
  void KillGameTimer(UINT id);

  // ---- seats and users ----
  WORD GetMeChairID() const { return m_kernel.Core().GetMeChairID(); }
  WORD SwitchViewChairID(WORD chair) const { return m_kernel.Core().SwitchViewChairID(chair); }
  const tagUserData* GetUserData(WORD chair) const { return m_kernel.Core().GetUserData(chair); }

  // ---- look-on, sound, status ----
  bool IsLookonMode() const { return m_kernel.Core().IsLookonMode(); }
  bool IsAllowLookon() const { return m_kernel.Core().IsAllowLookon(); }
  bool IsAllowUserLookon() const { return m_kernel.Core().IsAllowUserLookon(); }
  bool AllowUserLookon(DWORD userId, bool allow) { return m_kernel.Core().AllowUserLookon(userId, allow); }
  bool IsEnableSound() const { return m_soundEnabled; }
  void EnableSound(bool enable) { m_soundEnabled = enable; }
  void SetGameStatus(BYTE status) { m_kernel.Core().SetGameStatus(status); }
  BYTE GetGameStatus() const { return m_kernel.Core().GetGameStatus(); }

  // ---- sending ----
  bool SendData(WORD sub) { return m_kernel.Core().SendData(sub); }
  bool SendData(WORD sub, const void* data, WORD size) { return m_kernel.Core().SendData(sub, data, size); }
  bool SendUserReady(const void* data = nullptr, WORD size = 0) { return m_kernel.Core().SendUserReady(data, size); }
  bool SendSeatWish(WORD table, WORD chair) { return m_kernel.Core().SendSeatWish(table, chair); }

  // Plays the "WAVE" resource `name` of `module` when sound is on; no device means no sound.
  bool PlayGameSound(HINSTANCE module, const wchar_t* name);
  bool PlayGameSound(HINSTANCE module, const char* name);

  // ---- the message area (GBK text) ----
  void InsertSystemString(const char* text, COLORREF color = RGB(0, 0, 160), bool newLine = true);
  void InsertGeneralString(const char* text, COLORREF color, bool newLine);
  void InsertShtickString(const char* text, COLORREF color, bool newLine);
  std::string GetMessageAreaText() const;

  // Brings the frame to the player: restored if minimised, in front or flashing.
  void ActiveKaldris();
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

  // The game's own user events; the frame has already updated its seats.
  virtual void OnEventUserEnter(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserLeave(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserScore(const tagUserData& user, WORD chair, bool lookon);
  virtual void OnEventUserStatus(const tagUserData& user, WORD chair, bool lookon);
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
  CSink m_sink{*this};
  CGameKernel m_kernel;
  HWND m_messages = nullptr;
  bool m_soundEnabled = true;
  int m_closeReason = 0;
};
