// The board window: the whole table drawn with Direct3D 9 (the scene surface with the boards,
// panels and time bar, then sprites, texts and effects on top), paced by a thread that asks for
// a frame every 10 ms, and the own board's clicks and clock. It owns the play state; what the
// play reports goes to its owner (the view and the game dialog) through ITileBoardOwner.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <string>
#include <vector>

#include "platform/winui/wnd.h"
#include "tiles/core/board_play.h"
#include "wire/user_records.h"

namespace tiles {

// Internal window messages: in the application range, never below WM_USER.
constexpr UINT UM_TILE_RENDER = WM_APP + 101;
// The view sets a target mode; the board window tells the main window (its parent) the chair of
// the user whose seat panel was then clicked.
constexpr UINT UM_TILE_TARGET_MODE2 = WM_APP + 404;
constexpr UINT UM_TILE_TARGET_MODE3 = WM_APP + 405;
constexpr UINT UM_TILE_TARGET_PICK2 = WM_USER + 154;
constexpr UINT UM_TILE_TARGET_PICK3 = WM_USER + 155;

class ITileBoardOwner {
 public:
  virtual ~ITileBoardOwner() = default;
  virtual void OnBoardLinkDone(int kind) = 0;
  virtual void OnBoardCompassUsed() = 0;
  virtual void OnBoardRearranged() = 0;
  virtual void OnBoardSound(int code) = 0;
  virtual void OnBoardClock(int ticks) = 0;
};

class CD3DWnd : public CWnd, public ITileBoardEvents {
 public:
  static constexpr int kWidth = 788;
  static constexpr int kHeight = 768;

  CD3DWnd();
  ~CD3DWnd() override;

  bool Create(HWND parent, ITileBoardOwner& owner);
  CTileBoardPlay& Play() { return m_play; }
  bool HasDevice() const { return m_device != nullptr; }
  // Why there is no device (empty when there is one).
  const std::string& DeviceFailure() const { return m_failure; }

  // A user takes the seat, or (null) leaves it: then another seat's panel shows no board.
  void SetSeatUser(int position, const tagUserData* user);
  bool HasSeatUser(int position) const { return position >= 0 && position < TILE_SEATS && m_hasUser[position]; }
  void ClearSeatPanel(int position);
  void RedrawScene();
  void RedrawMiniBoard(int position);
  void RedrawMiniCell(int position, tagTilePoint cell);
  void StartParticleBurst() { OnParticleBurst(); }

  // Frames drawn and the time the last one took (microseconds), for tests and the benchmark.
  unsigned FrameCount() const { return m_frames; }
  double LastFrameMicros() const { return m_lastFrameMicros; }
  std::size_t QueuedAnimations() const { return m_links.size(); }
  bool BurstActive() const { return m_burstActive; }
  // Copies the back buffer of the last frame into a 32-bit DIB section's bits (kWidth x kHeight,
  // top-down); false without a device.
  bool ReadBackBuffer(std::vector<DWORD>& pixels);

  // ---- ITileBoardEvents ----
  void OnLinkDone(int kind) override;
  void OnCompassUsed() override { m_owner->OnBoardCompassUsed(); }
  void OnRearranged() override { m_owner->OnBoardRearranged(); }
  void OnSound(int code) override { m_owner->OnBoardSound(code); }
  void OnClockTick(int ticks) override { m_owner->OnBoardClock(ticks); }
  void OnLinkAnimation(const CTilePath& path, const tagTileLinkShape& shape, BYTE value) override;
  void OnComboText(int count) override;
  void OnParticleBurst() override;
  void OnDropAnimations() override { m_links.clear(); }
  void OnRedrawCell(int position, tagTilePoint cell) override;
  void OnRedrawScene() override { RedrawScene(); }
  void OnRedrawTimeBar() override { DrawTimeBar(); }
  void OnDropGreyPicture() override { m_greyMade = false; }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct tagLinkAnimation {
    std::vector<tagTilePoint> path;
    std::vector<int> codes;
    int burstFrame = 0;  // 0..45; the record goes after the last
    int lineFrame = 0;   // 0..9; the line is gone after the last
  };
  struct tagFloatingText {
    int life;
    int rise;
    int left, top;
    std::wstring text;
  };
  struct tagParticle {
    float x, y, z, vx, vy, vz;
    D3DCOLOR colour;
  };

  bool InitDirect3D();
  bool LoadResources();
  void ReleaseResources();
  void RenderFrame();
  void ComposeFrame();
  void DrawSeatsAndSprites();
  void DrawLinkAnimations();
  void DrawParticles();
  void DrawTimeBar();
  void DrawCells(int position, int x0, int y0, int x1, int y1);
  void GreyOut(IDirect3DSurface9* surface, const RECT& rect);
  void BlitTransparent(IDirect3DSurface9* dst, const RECT& dstRect, IDirect3DSurface9* src, const RECT& srcRect);
  void Copy(IDirect3DSurface9* dst, const RECT& dstRect, IDirect3DSurface9* src, const RECT& srcRect);
  IDirect3DSurface9* MakeSurface(int width, int height);
  IDirect3DSurface9* LoadBitmapSurface(UINT id, int width, int height);
  IDirect3DTexture9* LoadTexture(UINT id, D3DCOLOR key = 0xFF000000);
  void Sprite(IDirect3DTexture9* texture, const RECT* source, float x, float y, float opacity);
  void Text(ID3DXFont* font, int x, int y, const std::wstring& text, D3DCOLOR colour);
  void InitParticles();
  static DWORD WINAPI RenderThreadProc(void* param);

  ITileBoardOwner* m_owner = nullptr;
  CRuntimeRandom m_random;
  CTileBoardPlay m_play;
  tagUserData m_users[TILE_SEATS] = {};
  bool m_hasUser[TILE_SEATS] = {};

  IDirect3D9* m_d3d = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  HWND m_deviceWindow = nullptr;
  D3DDISPLAYMODE m_mode = {};
  D3DPRESENT_PARAMETERS m_present = {};
  std::string m_failure;
  ID3DXFont* m_font = nullptr;
  ID3DXFont* m_bigFont = nullptr;
  ID3DXSprite* m_sprite = nullptr;
  IDirect3DSurface9* m_scene = nullptr;
  IDirect3DSurface9* m_work = nullptr;
  IDirect3DSurface9* m_grey = nullptr;
  IDirect3DSurface9* m_shadows = nullptr;
  IDirect3DSurface9* m_tiles = nullptr;
  IDirect3DSurface9* m_specials = nullptr;
  IDirect3DSurface9* m_mini = nullptr;
  IDirect3DSurface9* m_timeFrame = nullptr;
  IDirect3DSurface9* m_timeFill = nullptr;
  IDirect3DSurface9* m_sceneBitmap = nullptr;
  IDirect3DSurface9* m_seatPanel = nullptr;
  IDirect3DTexture9* m_lineH[5] = {};
  IDirect3DTexture9* m_lineV[5] = {};
  IDirect3DTexture9* m_burst[46] = {};
  IDirect3DTexture9* m_ready = nullptr;
  IDirect3DTexture9* m_duckLaugh = nullptr;
  IDirect3DTexture9* m_duckCry = nullptr;
  IDirect3DTexture9* m_duckCrySmall = nullptr;
  IDirect3DTexture9* m_selection = nullptr;
  IDirect3DTexture9* m_ranks = nullptr;
  IDirect3DTexture9* m_lose = nullptr;
  IDirect3DTexture9* m_win = nullptr;
  IDirect3DTexture9* m_scoreFrame = nullptr;
  IDirect3DTexture9* m_particleTexture = nullptr;
  IDirect3DVertexBuffer9* m_points = nullptr;
  bool m_greyMade = false;

  std::vector<tagLinkAnimation> m_links;
  std::vector<tagFloatingText> m_texts;
  tagParticle m_particles[100] = {};
  bool m_burstActive = false;
  bool m_burstRestart = false;
  DWORD m_burstStart = 0, m_burstLast = 0;

  HANDLE m_thread = nullptr;
  DWORD m_lastTick = 0;
  double m_animation = 0, m_clock = 0;
  unsigned m_frames = 0;
  double m_lastFrameMicros = 0;
  double m_frameMicrosSum = 0, m_frameMicrosMax = 0, m_effectMicrosSum = 0;
  unsigned m_effectFrames = 0;
};

}  // namespace tiles
