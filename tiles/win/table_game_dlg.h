// Quivane's main window: the link to the game server through the frame's client kernel
// (Kaldris.dll), the frame port the game model plays on, the window side of the model (the board
// window, the side panel with its chat, user list, buttons and prop tip, the options dialog),
// the music and the WAVE sounds. The view's routes live here too: the board window and the
// panel are its direct children.
#pragma once

#include <string>
#include <vector>

#include "common/component_loader.h"
#include "common/win/wave_player.h"
#include "platform/kaldris/game_frame.h"
#include "platform/kaldris/win/game_kernel.h"
#include "platform/winui/dialog.h"
#include "tiles/game/chat_layout.h"
#include "tiles/game/tile_game_model.h"
#include "tiles/win/d3d_board_wnd.h"
#include "tiles/win/midi_stream_player.h"

namespace tiles {

// The panel's and the view's requests to the main window, in the application range.
enum : UINT {
  UM_TILE_START = WM_APP + 300,
  UM_TILE_PRACTICE = WM_APP + 301,
  UM_TILE_QUIT = WM_APP + 302,
  UM_TILE_CHAT_COLOR = WM_APP + 303,
  UM_TILE_PROP_COMPASS = WM_APP + 401,
  UM_TILE_PROP_REARRANGE = WM_APP + 402,
  UM_TILE_PROP_BOMB = WM_APP + 403,
};

class CTableGameDlg;
class CSidePanel;

// The emoticon panel: the 121 pictures in an 11 x 11 grid, a popup over the chat. A click picks
// one: the panel hides and posts WM_USER + 100 with the item's index to its notify window.
class CEmoticonPanel : public CWnd {
 public:
  static constexpr int kColumns = 11;
  static constexpr int kCell = 22;

  bool CreateExpression(CSidePanel& notify, HWND owner);
  SIZE GetFixSize() const { return SIZE{kColumns * kCell + 2, kColumns * kCell + 2}; }
  // The item's text: two bytes of its own, then the emoticon code from byte 2 on ("/:05").
  static std::string GetExpressItem(int index);

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CSidePanel* m_notify = nullptr;
};

// A pick of the emoticon panel, wParam the item's index.
constexpr UINT UM_TILE_EMOTICON_PICK = WM_USER + 100;

// The side panel: own name, the chat and user lists, the chat input, the buttons and the prop
// tip. Drawn with GDI over its background picture.
class CSidePanel : public CWnd {
 public:
  static constexpr int kWidth = 235;
  // The chat's emoticon pictures: Face\N.gif in the program's folder, N = code - 1.
  static constexpr int kEmoticons = 121;

  ~CSidePanel() override;

  bool Create(CTableGameDlg& owner, HWND parent, int height);
  void AddLine(const char* name, const char* text, COLORREF colour, int kind);
  void AddUser(const tagUserData& user);
  void RemoveUser(const tagUserData& user);
  void RefreshUser(const tagUserData& user);
  void SetOwnUser(const tagUserData* user);
  void ShowProps(const LONG (&counts)[TILE_PROP_COUNT]);
  void EnableButton(int id, bool enable);
  std::string InputText() const { return GetDlgItemText(101); }
  void ClearInput() { SetDlgItemText(101, ""); }
  bool IsButtonEnabled(int id) const { return IsWindowEnabled(GetDlgItem(id)) != FALSE; }
  // The button's centre in screen coordinates (tests click it).
  POINT ButtonCentre(int id) const;
  std::size_t ChatLines() const { return m_lines.size(); }
  const std::string& ChatLine(std::size_t i) const { return m_lines[i].text; }
  void SetSites(std::vector<std::string> sites);
  // Picture `number` (code - 1) at (x, y), 21 x 21; nothing where the picture is missing.
  void DrawEmoticon(HDC dc, int number, int x, int y);

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct tagLine {
    std::string name;
    std::string text;
    COLORREF colour;
    int kind;  // 0 chat, 1 system, 2 user came or went
  };
  struct tagRow {
    std::string name;
    DWORD id;
    LONG score;
  };
  void Button(int id, UINT picture, int x, int y, bool shown = true);
  void Repaint() { InvalidateRect(m_hWnd, nullptr, FALSE); }

  CTableGameDlg* m_owner = nullptr;
  std::vector<tagLine> m_lines;
  std::vector<tagRow> m_rows;
  std::string m_ownName;
  LONG m_props[TILE_PROP_COUNT] = {};
  int m_tab = 0;
  int m_chatOffset = 0, m_userOffset = 0;
  bool m_autoScroll = true;
  int m_hoveredProp = 0;
  int m_selectedRow = 0;
  std::vector<tagChatLinkArea> m_links;
  std::vector<std::string> m_sites;
  std::string m_tip;
  HBITMAP m_background = nullptr;
  HBITMAP m_picture = nullptr;
  // Loaded on first use; a picture tried and missing stays null.
  HBITMAP m_faces[kEmoticons] = {};
  CEmoticonPanel m_emoticons;
  bool m_faceTried[kEmoticons] = {};
};

class CTableGameDlg : public CDialog, public ITileBoardOwner, public ITileGameShell {
 public:
  CTableGameDlg();
  ~CTableGameDlg() override;

  // The reason a start-up failed, empty when it did not.
  const std::string& Failure() const { return m_failure; }
  const char* CommandLine() const { return m_commandLine.c_str(); }
  void SetCommandLine(const char* line) { m_commandLine = line; }

  CD3DWnd& Board() { return m_board; }
  CSidePanel& Panel() { return m_panel; }
  CTileGameModel& Model() { return m_model; }
  IKaldrisFrame& Frame() { return m_frame; }
  bool SoundOn() const { return m_soundOn; }
  COLORREF ChatColour() const { return COLORREF(m_chatTX); }
  void OnPanelCommand(int id);

  // ---- ITileBoardOwner ----
  void OnBoardLinkDone(int kind) override;
  void OnBoardCompassUsed() override { m_model.OnCompassUsed(); }
  void OnBoardRearranged() override { m_model.OnRearranged(); }
  void OnBoardSound(int code) override { m_model.OnSoundCommand(code, false); }
  void OnBoardClock(int ticks) override { m_model.OnClockTick(ticks); }

  // ---- ITileGameShell ----
  void ShowPropCounts(const LONG (&counts)[TILE_PROP_COUNT]) override { m_panel.ShowProps(counts); }
  void EnableStartButton(bool enable) override { m_panel.EnableButton(120, enable); }
  void EnablePracticeButton(bool enable) override { m_panel.EnableButton(121, enable); }
  void AddChatLine(const char* name, const char* text, COLORREF color) override { m_panel.AddLine(name, text, color, 0); }
  void PanelAddUser(const tagUserData& user) override { m_panel.AddUser(user); }
  void PanelRemoveUser(const tagUserData& user) override { m_panel.RemoveUser(user); }
  void PanelRefreshUser(const tagUserData& user) override { m_panel.RefreshUser(user); }
  const char* ChatInputText() override;
  void ClearChatInput() override { m_panel.ClearInput(); }
  COLORREF ChatColor() override { return COLORREF(m_chatTX); }
  void SetSeatUser(int position, const tagUserData* user) override;
  void UpdateGameView() override {}
  void RedrawScene() override { m_board.RedrawScene(); }
  void RedrawMiniBoard(int position) override { m_board.RedrawMiniBoard(position); }
  void RedrawMiniCell(int position, tagTilePoint cell) override { m_board.RedrawMiniCell(position, cell); }
  void StartParticleBurst() override { m_board.StartParticleBurst(); }
  bool AskSettings(bool& sound, bool& music) override;
  bool AskForceQuit(const char* question) override;
  void CloseFrame() override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override { m_model.OnOK(); }
  void OnCancel() override { m_model.OnCancel(); }
  void OnClose() override { m_model.OnCancel(); }
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The frame port over the client kernel; without a kernel the client only watches.
  class CKernelFrame : public IKaldrisFrame {
   public:
    explicit CKernelFrame(CTableGameDlg& dlg) : m_dlg(dlg) {}
    void SetGameTimer(WORD, unsigned, unsigned) override {}
    void KillGameTimer(unsigned id) override;
    unsigned GetUserTimer(WORD) const override { return 0; }
    void SetWindowTimer(unsigned, unsigned) override {}
    void KillWindowTimer(unsigned) override {}
    WORD GetMeChairID() const override;
    WORD GetChairCount() const override;
    WORD SwitchViewChairID(WORD chair) const override;
    const tagUserData* GetUserData(WORD chair) const override;
    const tagUserData* GetUserInfo(WORD viewSeat) const override;
    const tagUserData* GetOwnUserData() const override;
    WORD GetServerType() const override;
    bool IsLookonMode() const override;
    bool IsAllowLookon() const override { return false; }
    bool IsAllowUserLookon() const override { return false; }
    bool AllowUserLookon(DWORD, bool) override { return false; }
    bool IsEnableSound() const override { return m_dlg.m_soundOn; }
    void EnableSound(bool enable) override { m_dlg.m_soundOn = enable; }
    void SetGameStatus(BYTE status) override { m_status = status; }
    BYTE GetGameStatus() const override { return m_status; }
    bool SendData(WORD sub, const void* data, WORD size) override;
    bool SendUserReady(const void* data, WORD size) override;
    bool SendTableChat(const char* text, COLORREF color) override;
    void PlayGameSound(const char* wave) override;
    void InsertSystemString(const char* text) override { m_dlg.m_panel.AddLine("系统消息", text, 0x0000FF, 1); }
    void InsertGeneralString(const char* text, COLORREF color, bool) override { m_dlg.m_panel.AddLine("", text, color, 1); }
    void InsertShtickString(const char* text, COLORREF color, bool) override { m_dlg.m_panel.AddLine("", text, color, 1); }
    void ActiveKaldris() override {}
    void CloseGame() override { ::PostMessageW(m_dlg.m_hWnd, WM_CLOSE, 0, 0); }
    int GetProfileInt(const char* section, const char* key, int defaultValue) const override;
    void WriteProfileInt(const char* section, const char* key, int value) override;

   private:
    CTableGameDlg& m_dlg;
    BYTE m_status = 0;
  };
  // The kernel's sink; part of the dialog.
  class CSink : public IGameKernelEvents {
   public:
    explicit CSink(CTableGameDlg& dlg) : m_dlg(dlg) {}
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
    HWND COMPONENT_CALL GetFrameWindow() override { return m_dlg.m_hWnd; }
    void COMPONENT_CALL ClearSeats() override { m_dlg.m_model.ResetGameState(); }
    void COMPONENT_CALL CloseFrame(bool) override { m_dlg.CloseFrame(); }
    bool COMPONENT_CALL OnSeatClock(WORD, UINT, UINT) override { return true; }
    bool COMPONENT_CALL OnGameData(const WORD command[2], const void* data, WORD size) override;
    bool COMPONENT_CALL OnFrameNotice(const char* text) override;
    bool COMPONENT_CALL OnScene(BYTE status, bool lookon, const void* data, WORD size) override;
    void COMPONENT_CALL OnTalk(const tagUserData* sender, DWORD, const char* text, COLORREF color) override {
      m_dlg.m_model.OnTableChat(sender, text, color);
    }
    WORD COMPONENT_CALL SwitchViewChairID(WORD chair) override { return m_dlg.m_frame.SwitchViewChairID(chair); }
    void COMPONENT_CALL ResetGameFrame() override {}
    void COMPONENT_CALL OnEventUserEnter(const tagUserData* user, WORD chair, bool lookon) override {
      if (user) m_dlg.m_model.OnUserEnter(*user, chair, lookon);
    }
    void COMPONENT_CALL OnEventUserLeave(const tagUserData* user, WORD chair, bool lookon) override {
      if (user) m_dlg.m_model.OnUserLeave(*user, chair, lookon);
    }
    void COMPONENT_CALL OnEventUserScore(const tagUserData* user, WORD chair, bool lookon) override {
      if (user) m_dlg.m_model.OnUserScore(*user, chair, lookon);
    }
    void COMPONENT_CALL OnEventUserStatus(const tagUserData* user, WORD chair, bool lookon) override {
      if (user) m_dlg.m_model.OnUserStatus(*user, chair, lookon);
    }
    void COMPONENT_CALL OnLookonToggled() override {}
    void COMPONENT_CALL OnEventReserved18() override {}
    void COMPONENT_CALL OnEventReserved19() override {}
    void COMPONENT_CALL OnEventReserved20() override {}

   private:
    CTableGameDlg& m_dlg;
  };
  // A chat output for the kernel to keep; it writes its lines through the sink's notices.
  class CChatOutput : public IUnknownEx {
   public:
    void COMPONENT_CALL Release() override {}
    void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;
  };

  IGameKernel* Kernel() const { return m_kernelLoader.Get<IGameKernel>(); }
  void LoadOptions();
  void SaveOptions();

  std::string m_commandLine;
  std::string m_failure;
  CComponentLoader m_kernelLoader;
  CSink m_sink{*this};
  CChatOutput m_chat;
  CKernelFrame m_frame{*this};
  CD3DWnd m_board;
  CSidePanel m_panel;
  CMidiStreamPlayer m_music;
  // Eight WAVE players: six with the program's sounds, one for the silent code, one spare.
  CWavePlayer m_waves[8];
  CTileGameModel m_model;
  std::string m_input;
  bool m_soundOn = true;
  int m_chatTX = 0;
  int m_showInOut = 1, m_msgName = 0xC80000, m_msgNormal = 0, m_msgSysHead = 200, m_msgSysString = 0xC80000;
  bool m_closing = false;
};

}  // namespace tiles
