/*
 * Draws the tile board of four seats with Direct3D 9 and feeds clicks to the game in m_play. A
 * pacing thread sends UM_TILE_RENDER, so frames are drawn in the window's own thread. m_work holds
 * the background without tiles, m_scene the same with tiles; game events repaint parts of m_scene
 * from m_work, and RenderFrame copies m_scene to the back buffer, adds sprites, links and
 * particles, then blits the result to the window. InitDirect3D must succeed before LoadResources,
 * and LoadResources must run before RedrawScene. A device that needs a reset is thrown away and
 * built again in that same order.
 */
#include "tiles/win/d3d_board_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <mmsystem.h>

#include "tiles/win/quivane_res.h"

namespace tiles {

namespace {

// Set before the pacing thread starts, cleared when the window goes.
volatile bool g_renderThreadRuns = false;

// Size of one own-board cell in pixels and the y of the board's top row. Eleven rows end at 190 +
// 11 * 47 = 707, the lower limit for clicks in OnLButtonDown.
constexpr int kCellW = 42, kCellH = 47, kBoardTop = 190;

// Takes the pointer by reference and nulls it, so a second call does nothing. ReleaseResources
// relies on this, as it runs in OnDestroy and again in the destructor.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// Converts a zero-terminated code page 936 string. The length -1 makes the terminator part of the
// conversion; text that does not fit in 256 wide characters gives an empty string, not a cut one.
std::wstring Wide(const char* gbk) {
  wchar_t buffer[256];
  const int n = MultiByteToWideChar(936, 0, gbk, -1, buffer, 256);
  return n > 0 ? std::wstring(buffer) : std::wstring();
}

// Gives the column of a seat's small panel, counted from the left, 212 pixels apart. The own seat
// has no panel, so callers branch it off before they call this.
int PanelIndex(int position) { return position == 3 ? 2 : position; }  // positions 0, 1, 3

// The shape of a middle cell of a route by the neighbours it joins.
int ShapeCode(tagTilePoint prev, tagTilePoint cell, tagTilePoint next) {
  // y grows downwards, so a neighbour with a smaller y lies above. Route (1,2), (2,2), (2,3): the
  // middle cell has a neighbour on the left and one below, which gives code 2. Codes 0 and 1 are
  // straight pieces, 2 to 5 are corners, and 5 (right and up) is what remains.
  const bool left = prev.x < cell.x || next.x < cell.x;
  const bool right = prev.x > cell.x || next.x > cell.x;
  const bool up = prev.y < cell.y || next.y < cell.y;
  const bool down = prev.y > cell.y || next.y > cell.y;
  if (left && right) return 0;
  if (up && down) return 1;
  if (left && down) return 2;
  if (right && down) return 3;
  if (left && up) return 4;
  return 5;
}

}  // namespace

CD3DWnd::CD3DWnd() : m_play(*this, m_random) {}

CD3DWnd::~CD3DWnd() { ReleaseResources(); }

// Keeps a pointer to owner, which must outlive the window because OnLinkDone calls through it. It
// is set before the window exists, so it is valid from the first message on.
bool CD3DWnd::Create(HWND parent, ITileBoardOwner& owner) {
  m_owner = &owner;
  tagClassArgs cls;
  cls.name = L"QuivaneBoard";
  cls.style = 0;
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = L"QuivaneBoard";
  args.title = "00";
  args.style = WS_CHILD | WS_VISIBLE;
  args.x = 0;
  args.y = 0;
  args.width = kWidth;
  args.height = kHeight;
  return CWnd::Create(args);
}

// The scene needs both the loaded bitmaps and the reset boards, so it is drawn after them. The
// result of LoadResources is not needed here: Copy, BlitTransparent and Sprite skip null pictures.
bool CD3DWnd::OnCreate(const CREATESTRUCTW&) {
  if (InitDirect3D()) {
    LoadResources();
    m_play.ResetBoards();
    RedrawScene();
    // Must be true before the thread starts, or its loop could end at the first test.
    g_renderThreadRuns = true;
    m_thread = CreateThread(nullptr, 0, &CD3DWnd::RenderThreadProc, m_hWnd, 0, nullptr);
  }
  // Without a device the program goes on (the board stays black): the reason is shown once.
  return true;
}

// Never touches the device itself. SendMessageW waits until the window's thread has drawn the
// frame, so frame requests cannot pile up and the drawing needs no lock.
DWORD WINAPI CD3DWnd::RenderThreadProc(void* param) {
  HWND hwnd = static_cast<HWND>(param);
  while (g_renderThreadRuns) {
    Sleep(10);
    // The flag may have been cleared during the sleep; asking again avoids a message to a window
    // that is going away.
    if (!g_renderThreadRuns) break;
    ::SendMessageW(hwnd, UM_TILE_RENDER, 0, 0);
  }
  return 0;
}

// On failure leaves m_d3d and m_device null and a text in m_failure. The other methods take a null
// m_device as "nothing to draw on".
bool CD3DWnd::InitDirect3D() {
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (m_d3d == nullptr || FAILED(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_mode))) {
    m_failure = "获得显示适配器模式失败!";
    SafeRelease(m_d3d);
    return false;
  }
  std::memset(&m_present, 0, sizeof(m_present));
  m_present.BackBufferFormat = m_mode.Format;
  m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_present.Windowed = TRUE;
  m_present.EnableAutoDepthStencil = FALSE;
  // Needed twice: RenderFrame calls GetDC on the back buffer and ReadBackBuffer locks it. Direct3D
  // refuses both for an ordinary back buffer.
  m_present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  m_present.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  // The device renders for a hidden window of its own, and each frame is put on the board window
  // from the lockable back buffer: under Wine without a compositing manager a child window with
  // a drawable of its own never reaches the screen.
  WNDCLASSW cls = {};
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"QuivaneDevice";
  // The result is ignored because a rebuild after a lost device comes here again; registering then
  // fails, but the class is still there for CreateWindowExW.
  RegisterClassW(&cls);
  m_deviceWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuivaneDevice", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
  // The board window serves as a fallback. ReleaseResources compares the two handles so that it
  // does not destroy the board window in this case.
  if (m_deviceWindow == nullptr) m_deviceWindow = m_hWnd;
  m_present.hDeviceWindow = m_deviceWindow;
  m_present.BackBufferWidth = kWidth;
  m_present.BackBufferHeight = kHeight;
  // The reference device is tried only if the hardware device fails; the && gives up only when
  // both do.
  if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_deviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &m_present, &m_device)) &&
      FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, m_deviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &m_present, &m_device))) {
    m_device = nullptr;
    m_failure = "亲爱的用户：\r\n运行连连看的时候，创建DirectX9驱动失败!\r\n"
                "您的电脑可能没有安装DirectX9.0c,必须安装之后才能运行游戏！";
    SafeRelease(m_d3d);
    return false;
  }
  // These matrices serve the particles, the only thing drawn in 3D space; sprites and text use
  // screen coordinates. The eye stands 25 units in front of the origin.
  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 0, -25), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
  m_device->SetTransform(D3DTS_VIEW, &view);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  // The particle vertices carry a colour but no normal, so their colour must be used unlit.
  m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
  return true;
}

// Uses the display's format, so surfaces can be copied to each other and to the back buffer
// without conversion. The caller owns the surface. As it lies in the default pool, it must be
// released before the device can be replaced.
IDirect3DSurface9* CD3DWnd::MakeSurface(int width, int height) {
  IDirect3DSurface9* s = nullptr;
  if (FAILED(m_device->CreateOffscreenPlainSurface(width, height, m_mode.Format, D3DPOOL_DEFAULT, &s, nullptr)))
    return nullptr;
  return s;
}

// Returns a surface with the picture in it or null; a surface whose picture fails to load is
// released here, so nothing half-made gets out.
IDirect3DSurface9* CD3DWnd::LoadBitmapSurface(UINT id, int width, int height) {
  IDirect3DSurface9* s = MakeSurface(width, height);
  if (s == nullptr) return nullptr;
  if (FAILED(D3DXLoadSurfaceFromResourceW(s, nullptr, nullptr, GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                          nullptr, D3DX_FILTER_NONE, 0, nullptr))) {
    s->Release();
    return nullptr;
  }
  return s;
}

// The NONPOW2 sizes keep the picture's own width and height, so source rectangles in pixels fit.
// Pixels equal to key become transparent; 0xFFFFFFFF, for instance, removes opaque white.
IDirect3DTexture9* CD3DWnd::LoadTexture(UINT id, D3DCOLOR key) {
  IDirect3DTexture9* t = nullptr;
  if (FAILED(D3DXCreateTextureFromResourceExW(m_device, GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                              D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8,
                                              D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, key, nullptr,
                                              nullptr, &t)))
    return nullptr;
  return t;
}

// Tries every picture even after one has failed, and reports the failure once at the end. Also
// runs after a device rebuild, so it must not reset the game in m_play.
bool CD3DWnd::LoadResources() {
  D3DXCreateFontW(m_device, 14, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH, L"宋体", &m_font);
  D3DXCreateFontW(m_device, 18, 0, 700, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                  L"宋体", &m_bigFont);
  D3DXCreateSprite(m_device, &m_sprite);
  m_scene = MakeSurface(kWidth, kHeight);
  m_work = MakeSurface(kWidth, kHeight);
  // Same size as the rectangle {5, 200, 782, 703} that ComposeFrame greys: 777 by 503.
  m_grey = MakeSurface(782 - 5, 703 - 200);
  m_shadows = LoadBitmapSurface(IDB_SHADOWS, 100, 53);
  m_tiles = LoadBitmapSurface(IDB_TILES, 1176, 47);
  m_specials = LoadBitmapSurface(IDB_SPECIAL_TILES, 1176, 47);
  m_mini = LoadBitmapSurface(IDB_MINI_TILES, 250, 11);
  m_timeFrame = LoadBitmapSurface(IDB_TIME_FRAME, 415, 21);
  m_timeFill = LoadBitmapSurface(IDB_TIME_FILL, 415, 21);
  m_sceneBitmap = LoadBitmapSurface(IDB_SCENE, 788, 768);
  m_seatPanel = LoadBitmapSurface(IDB_SEAT_PANEL, 206, 180);
  // Only these surfaces and the textures in the two loops below count as required; the others may
  // be null and are then simply not drawn.
  bool ok = m_scene && m_work && m_tiles && m_specials && m_mini && m_sceneBitmap && m_seatPanel && m_shadows;
  for (int i = 0; i < 5; ++i) {
    m_lineH[i] = LoadTexture(IDT_LINE_H0 + i);
    m_lineV[i] = LoadTexture(IDT_LINE_V0 + i);
    ok = ok && m_lineH[i] && m_lineV[i];
  }
  // The load stands before "&& ok", so a failure does not stop the later textures from loading.
  for (int i = 0; i < 46; ++i) ok = (m_burst[i] = LoadTexture(IDT_BURST0 + i)) != nullptr && ok;
  m_ready = LoadTexture(IDT_READY);
  m_duckLaugh = LoadTexture(IDT_DUCK_LAUGH, 0xFFFFFFFF);
  m_duckCry = LoadTexture(IDT_DUCK_CRY);
  m_duckCrySmall = LoadTexture(IDT_DUCK_CRY_SMALL);
  m_selection = LoadTexture(IDT_SELECTION);
  m_ranks = LoadTexture(IDT_RANKS);
  m_lose = LoadTexture(IDT_LOSE);
  m_win = LoadTexture(IDT_WIN);
  m_scoreFrame = LoadTexture(IDT_SCORE_FRAME);
  m_particleTexture = LoadTexture(IDT_PARTICLE);
  m_device->CreateVertexBuffer(32768, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS,
                               D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &m_points, nullptr);
  InitParticles();
  m_play.RecountTilesLeft();
  if (!ok) m_failure = "图片加载失败!";
  return ok;
}

// Releases what belongs to the device first, then the device, then the Direct3D object. Managed
// textures go too, because a rebuild makes a new device instead of resetting the old one. May be
// called repeatedly.
void CD3DWnd::ReleaseResources() {
  SafeRelease(m_font);
  SafeRelease(m_bigFont);
  SafeRelease(m_sprite);
  for (IDirect3DSurface9** s : {&m_scene, &m_work, &m_grey, &m_shadows, &m_tiles, &m_specials, &m_mini, &m_timeFrame,
                                &m_timeFill, &m_sceneBitmap, &m_seatPanel})
    SafeRelease(*s);
  for (int i = 0; i < 5; ++i) SafeRelease(m_lineH[i]), SafeRelease(m_lineV[i]);
  for (IDirect3DTexture9*& t : m_burst) SafeRelease(t);
  for (IDirect3DTexture9** t : {&m_ready, &m_duckLaugh, &m_duckCry, &m_duckCrySmall, &m_selection, &m_ranks, &m_lose,
                                &m_win, &m_scoreFrame, &m_particleTexture})
    SafeRelease(*t);
  SafeRelease(m_points);
  m_links.clear();
  // The grey copy is gone with m_grey, so ComposeFrame has to make it again.
  m_greyMade = false;
  SafeRelease(m_device);
  SafeRelease(m_d3d);
  if (m_deviceWindow != nullptr && m_deviceWindow != m_hWnd) ::DestroyWindow(m_deviceWindow);
  m_deviceWindow = nullptr;
}

// ---- the scene surface ----

void CD3DWnd::Copy(IDirect3DSurface9* dst, const RECT& dstRect, IDirect3DSurface9* src, const RECT& srcRect) {
  // A missing picture leaves the destination as it is. The rectangles should be of equal size,
  // since D3DX_FILTER_NONE does not scale.
  if (dst == nullptr || src == nullptr) return;
  D3DXLoadSurfaceFromSurface(dst, nullptr, &dstRect, src, nullptr, &srcRect, D3DX_FILTER_NONE, 0);
}

void CD3DWnd::BlitTransparent(IDirect3DSurface9* dst, const RECT& dstRect, IDirect3DSurface9* src,
                              const RECT& srcRect) {
  if (dst == nullptr || src == nullptr) return;
  // Black source pixels leave the destination as it is (32-bit formats: the display's).
  D3DLOCKED_RECT d, s;
  // Only the left edge is clipped; the caller keeps the others inside the surface. A shadow in
  // column 0 starts at x = -7: the destination begins at 0, skip is 7 and 42 of the 49 pixels are
  // copied.
  RECT clipped = dstRect;
  clipped.left = std::max<LONG>(0, clipped.left);
  const LONG skip = clipped.left - dstRect.left;
  if (clipped.right <= clipped.left) return;
  if (FAILED(dst->LockRect(&d, &clipped, 0))) return;
  if (FAILED(src->LockRect(&s, &srcRect, D3DLOCK_READONLY))) {
    // The destination is already locked here and must not stay so.
    dst->UnlockRect();
    return;
  }
  const LONG w = clipped.right - clipped.left, h = dstRect.bottom - dstRect.top;
  for (LONG y = 0; y < h; ++y) {
    DWORD* out = reinterpret_cast<DWORD*>(static_cast<BYTE*>(d.pBits) + y * d.Pitch);
    const DWORD* in = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(s.pBits) + y * s.Pitch) + skip;
    for (LONG x = 0; x < w; ++x)
      if ((in[x] & 0x00FFFFFF) != 0) out[x] = in[x];
  }
  src->UnlockRect();
  dst->UnlockRect();
}

// Works in place and leaves surfaces of other than the two 32-bit formats in colour.
void CD3DWnd::GreyOut(IDirect3DSurface9* surface, const RECT& rect) {
  D3DLOCKED_RECT l;
  if (surface == nullptr || FAILED(surface->LockRect(&l, &rect, 0))) return;
  if (m_mode.Format == D3DFMT_X8R8G8B8 || m_mode.Format == D3DFMT_A8R8G8B8) {
    for (LONG y = 0; y < rect.bottom - rect.top; ++y) {
      DWORD* p = reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.pBits) + y * l.Pitch);
      for (LONG x = 0; x < rect.right - rect.left; ++x) {
        const DWORD c = p[x];
        // Weights red, green and blue 3:6:1. Pure red 255 gives 765 / 10 = 76, white gives 2550 /
        // 10 = 255, so the result stays within a byte.
        const DWORD g = (3 * (c >> 16 & 0xFF) + 6 * (c >> 8 & 0xFF) + (c & 0xFF)) / 10;
        p[x] = (c & 0xFF000000) | g << 16 | g << 8 | g;
      }
    }
  }
  surface->UnlockRect();
}

// Both corners are inclusive and must lie on the board. Only tiles are drawn: an empty cell shows
// whatever is there, so callers restore the background from m_work first.
void CD3DWnd::DrawCells(int position, int x0, int y0, int x1, int y1) {
  const tagTileBoard& board = m_play.Board(position);
  // Right to left, top to bottom: each tile covers its right-hand neighbour's shadow.
  for (int x = x1; x >= x0; --x) {
    for (int y = y0; y <= y1; ++y) {
      const BYTE v = CellAt(board, {x, y});
      if (v == TILE_EMPTY) continue;
      if (position == TILE_OWN_POSITION) {
        // The shadow strip holds two shapes, at x = 0 and x = 50; the tile's value decides which
        // is used.
        const bool right = v < TILE_KINDS ? v > 11 : v > 51;
        const RECT src = {right ? 50 : 0, 0, right ? 99 : 49, 53};
        // The shadow reaches 7 pixels to the left of the tile and 6 below it, and is drawn before
        // the tile that throws it.
        const RECT dst = {kCellW * x - 7, kBoardTop + kCellH * y, kCellW * x + 42, kBoardTop + kCellH * y + 53};
        BlitTransparent(m_scene, dst, m_shadows, src);
        // Both strips have 42 pixels per tile, but the special ones count from TILE_COMPASS. Tile
        // 3 is cut from x = 126 to 168.
        const int sx = v < TILE_KINDS ? kCellW * v : kCellW * (v - TILE_COMPASS);
        const RECT tsrc = {sx, 0, sx + kCellW, kCellH};
        const RECT tdst = {kCellW * x, kBoardTop + kCellH * y, kCellW * x + kCellW, kBoardTop + kCellH * y + kCellH};
        Copy(m_scene, tdst, v < TILE_KINDS ? m_tiles : m_specials, tsrc);
      } else if (v < TILE_KINDS) {
        const int m = PanelIndex(position);
        const RECT src = {10 * v, 0, 10 * v + 10, 11};
        // Small tiles are 10 by 11 pixels. Position 3, cell (2,4): panel 2, left 156 + 424 + 20 =
        // 600, top 20 + 44 = 64. Special tiles are not drawn on the small boards.
        const RECT dst = {156 + 212 * m + 10 * x, 20 + 11 * y, 166 + 212 * m + 10 * x, 31 + 11 * y};
        Copy(m_scene, dst, m_mini, src);
      }
    }
  }
}

// Rebuilds m_work first and then m_scene from it, so later partial repaints find a background that
// matches.
void CD3DWnd::RedrawScene() {
  if (m_device == nullptr || m_work == nullptr) return;
  // The upper 740 rows come from the bitmap shifted by 28 rows; the bottom strip is copied
  // unshifted, straight to m_scene.
  Copy(m_work, RECT{0, 0, 788, 740}, m_sceneBitmap, RECT{0, 28, 788, 768});
  for (int m = 0; m < 3; ++m) Copy(m_work, RECT{150 + 212 * m, 10, 356 + 212 * m, 190}, m_seatPanel, RECT{0, 0, 206, 180});
  DrawTimeBar();
  Copy(m_scene, RECT{0, 0, 788, 740}, m_work, RECT{0, 0, 788, 740});
  Copy(m_scene, RECT{0, 740, 788, 768}, m_sceneBitmap, RECT{0, 740, 788, 768});
  for (int position = 0; position < TILE_SEATS; ++position) DrawCells(position, 0, 0, TILE_COLUMNS - 1, TILE_ROWS - 1);
  // The scene is in colour again, so an old grey copy must not be put over it.
  m_greyMade = false;
}

// Restores the background under the cell and its neighbours, then draws the tiles again. The
// neighbours are included because shadows cross cell borders.
void CD3DWnd::OnRedrawCell(int position, tagTilePoint cell) {
  if (m_device == nullptr) return;
  if (position != TILE_OWN_POSITION) {
    RedrawMiniCell(position, cell);
    return;
  }
  const int x0 = std::max<int>(0, cell.x - 1), x1 = std::min<int>(TILE_COLUMNS - 1, cell.x + 1);
  const int y0 = std::max<int>(0, cell.y - 1), y1 = std::min<int>(TILE_ROWS - 1, cell.y + 1);
  // For cell (5,3) away from the edges the block is columns 4 to 6 and rows 2 to 4: x 161 to 301,
  // y 284 to 431, with 7 pixels extra at the sides and 6 below for shadows.
  RECT block = {std::max(0, kCellW * x0 - 7), kBoardTop + kCellH * y0, std::min(kWidth, kCellW * (x1 + 1) + 7),
                std::min(740, kBoardTop + kCellH * (y1 + 1) + 6)};
  Copy(m_scene, block, m_work, block);
  // One ring more than was wiped, because those extra pixels cut into the next tiles.
  DrawCells(position, std::max(0, x0 - 1), std::max(0, y0 - 1), std::min(TILE_COLUMNS - 1, x1 + 1),
            std::min(TILE_ROWS - 1, y1 + 1));
}

void CD3DWnd::RedrawMiniCell(int position, tagTilePoint) { RedrawMiniBoard(position); }

// Repaints the whole panel, even for a change of one small cell. The own board and positions out
// of range are ignored.
void CD3DWnd::RedrawMiniBoard(int position) {
  if (m_device == nullptr || position == TILE_OWN_POSITION || position < 0 || position >= TILE_SEATS) return;
  const int m = PanelIndex(position);
  const RECT panel = {150 + 212 * m, 10, 356 + 212 * m, 190};
  Copy(m_scene, panel, m_work, panel);
  DrawCells(position, 0, 0, TILE_COLUMNS - 1, TILE_ROWS - 1);
}

void CD3DWnd::DrawTimeBar() {
  if (m_device != nullptr && m_work != nullptr) {
    // An empty clock still shows 55 pixels, and each tick left adds 11.83: with 10 ticks left, w =
    // int(118.33 + 55) = 173.
    const int w = int(float(TILE_CLOCK_TICKS - m_play.Ticks()) * 11.833333f + 55.0f);
    // Drawn into m_work first, so a board repaint that restores this area from m_work brings back
    // the current bar and not an old one.
    Copy(m_work, RECT{14, 680, 426, 701}, m_timeFrame, RECT{0, 0, 412, 21});
    Copy(m_work, RECT{14, 680, 14 + w, 701}, m_timeFill, RECT{0, 0, w, 21});
    Copy(m_scene, RECT{14, 680, 429, 701}, m_work, RECT{14, 680, 429, 701});
  }
}

// Copies the user data, so the caller's object need not live on. Null marks the seat as empty; the
// own board is kept even then.
void CD3DWnd::SetSeatUser(int position, const tagUserData* user) {
  if (position < 0 || position >= TILE_SEATS) return;
  m_hasUser[position] = user != nullptr;
  if (user != nullptr) m_users[position] = *user;
  if (user == nullptr && position != TILE_OWN_POSITION) {
    // The one who left takes the board along: a later full redraw must not bring it back.
    tagTileBoard empty;
    ClearBoard(empty);
    m_play.SetBoard(position, empty);
    ClearSeatPanel(position);
  }
}

void CD3DWnd::ClearSeatPanel(int position) {
  if (m_device == nullptr || m_work == nullptr || position == TILE_OWN_POSITION || position < 0 ||
      position >= TILE_SEATS)
    return;
  const int m = PanelIndex(position);
  const RECT panel = {150 + 212 * m, 10, 356 + 212 * m, 190};
  Copy(m_scene, panel, m_work, panel);
}

// ---- frames ----

LRESULT CD3DWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == UM_TILE_RENDER) {
    RenderFrame();
    return 1;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

void CD3DWnd::OnPaint(CPaintDC&) { RenderFrame(); }

// Draws one frame and also drives the animations and the game clock, so without a device the clock
// stands still too.
void CD3DWnd::RenderFrame() {
  if (m_device == nullptr) return;
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  const DWORD now = GetTickCount();
  // One millisecond counts as 0.0001, so 0.003 below is 30 ms and 0.05 is 500 ms. The first frame
  // has no predecessor and counts as zero time. The unsigned difference stays right when the tick
  // count wraps.
  const double e = m_lastTick == 0 ? 0.0 : (now - m_lastTick) * 0.0001;
  m_lastTick = now;
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  if (SUCCEEDED(m_device->BeginScene())) {
    // The opaque scene goes first, as there is no depth buffer and later drawing simply covers it.
    // The blend states are set in every frame because DrawParticles leaves blending off.
    ComposeFrame();
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (m_play.IsResultShown() || m_play.IsOut(TILE_OWN_POSITION)) m_links.clear();
    else DrawLinkAnimations();
    DrawSeatsAndSprites();
    DrawParticles();
    m_device->EndScene();
  }
  m_animation += e;
  // Moves all links on by one step about every 30 ms, whatever the frame rate: lines fade within
  // 10 steps, and a link is dropped after its 46 burst pictures.
  if (m_animation > 0.003) {
    for (tagLinkAnimation& a : m_links) {
      ++a.burstFrame;
      if (a.lineFrame < 10) ++a.lineFrame;
    }
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(), [](const tagLinkAnimation& a) { return a.burstFrame >= 46; }),
                  m_links.end());
    m_animation = 0;
  }
  m_clock += e;
  // Counts at most one tick per half second, and none once the clock has run out.
  if (m_play.IsRunning() && m_clock >= 0.05 && m_play.Ticks() < TILE_CLOCK_TICKS) {
    m_clock = 0;
    m_play.CountClockTick();
  }
  // Before Present: the swap discards the back buffer.
  IDirect3DSurface9* back = nullptr;
  if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
    HDC surfaceDc = nullptr;
    if (SUCCEEDED(back->GetDC(&surfaceDc))) {
      HDC windowDc = GetDC(m_hWnd);
      BitBlt(windowDc, 0, 0, kWidth, kHeight, surfaceDc, 0, 0, SRCCOPY);
      ReleaseDC(m_hWnd, windowDc);
      // The device context must be given back before the surface is released and presented.
      back->ReleaseDC(surfaceDc);
    }
    back->Release();
  }
  m_device->Present(nullptr, nullptr, nullptr, nullptr);
  ++m_frames;
  QueryPerformanceCounter(&t1);
  m_lastFrameMicros = double(t1.QuadPart - t0.QuadPart) * 1e6 / double(f.QuadPart);
  m_frameMicrosSum += m_lastFrameMicros;
  m_frameMicrosMax = std::max(m_frameMicrosMax, m_lastFrameMicros);
  // Frames with a link or a particle burst are summed separately, so their cost can be told from
  // that of idle frames.
  if (!m_links.empty() || m_burstActive) {
    m_effectFrames += 1;
    m_effectMicrosSum += m_lastFrameMicros;
  }
  const HRESULT level = m_device->TestCooperativeLevel();
  if (SUCCEEDED(level)) return;
  Sleep(100);
  // Lost: the next frames try again. Ready for a reset: everything is made anew.
  if (level == D3DERR_DEVICENOTRESET) {
    // The game state lives in m_play and survives this, so RedrawScene can restore the boards. If
    // the device cannot be made, m_device stays null and later frames return at once.
    ReleaseResources();
    if (InitDirect3D()) {
      LoadResources();
      RedrawScene();
    }
  }
}

void CD3DWnd::ComposeFrame() {
  const RECT own = {5, 200, 782, 703};
  if (m_play.IsResultShown() || m_play.IsOut(TILE_OWN_POSITION)) {
    const RECT whole = {0, 0, own.right - own.left, own.bottom - own.top};
    // The first frame after the end greys the own board and saves it; later frames put the saved
    // copy back over anything drawn there since. RedrawScene clears the flag and brings the colour
    // back.
    if (!m_greyMade) {
      GreyOut(m_scene, own);
      Copy(m_grey, whole, m_scene, own);
      m_greyMade = true;
    } else {
      Copy(m_scene, own, m_grey, whole);
    }
  }
  IDirect3DSurface9* back = nullptr;
  if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
    const RECT all = {0, 0, kWidth, kHeight};
    m_device->StretchRect(m_scene, &all, back, &all, D3DTEXF_NONE);
    back->Release();
  }
}

// Needs an open m_sprite->Begin. A null source means the whole texture; opacity runs from 0 to 1
// and becomes the alpha value, so 0.5 gives 127.
void CD3DWnd::Sprite(IDirect3DTexture9* texture, const RECT* source, float x, float y, float opacity) {
  if (texture == nullptr || m_sprite == nullptr) return;
  const D3DXVECTOR3 at(x, y, 0);
  m_sprite->Draw(texture, source, nullptr, &at, D3DCOLOR_ARGB(int(opacity * 255), 255, 255, 255));
}

void CD3DWnd::Text(ID3DXFont* font, int x, int y, const std::wstring& text, D3DCOLOR colour) {
  if (font == nullptr) return;
  // Starts as an empty rectangle at the text's corner; the first DrawTextW call only measures and
  // widens it. Drawing through m_sprite keeps text in the same batch as the pictures.
  RECT r = {x, y, x, y};
  font->DrawTextW(m_sprite, text.c_str(), -1, &r, DT_CALCRECT | DT_NOCLIP, colour);
  font->DrawTextW(m_sprite, text.c_str(), -1, &r, DT_NOCLIP, colour);
}

void CD3DWnd::DrawSeatsAndSprites() {
  if (m_sprite == nullptr || FAILED(m_sprite->Begin(D3DXSPRITE_ALPHABLEND))) return;
  const bool result = m_play.IsResultShown();
  for (int position = 0; position < TILE_SEATS; ++position) {
    if (!m_hasUser[position]) continue;
    const tagUserData& user = m_users[position];
    int ax, ay;
    if (position == TILE_OWN_POSITION) {
      ax = 320, ay = 510;
      if (result) {
        const bool won = m_play.Rank(position) == 1;
        if (won) Sprite(m_duckLaugh, nullptr, 230, 195, 0.8f);
        Sprite(won ? m_win : m_lose, nullptr, won ? 307.f : 290.f, 420, 0.6f);
        Sprite(m_scoreFrame, nullptr, 310, 490, 0.6f);
        // The clamp keeps the cut inside the strip of four ranks, 57 pixels each; rank 3 is x 114
        // to 171.
        const int rank = std::clamp<int>(m_play.Rank(position), 1, 4);
        const RECT src = {57 * (rank - 1), 0, 57 * rank, 65};
        Sprite(m_ranks, &src, 430, 485, 0.7f);
        wchar_t line[64];
        const LONG score = m_play.Score(position);
        swprintf(line, 64, score > 0 ? L"本局积分：+%ld" : L"本局积分：%ld", long(score));
        Text(m_font, ax, ay, line, 0xFFFFFF00);
      } else if (m_play.IsOut(position)) {
        Sprite(m_duckCry, nullptr, 230, 195, 0.8f);
      }
    } else {
      const int m = PanelIndex(position);
      ax = 186 + 212 * m, ay = 160;
      // One byte longer than the field and zero-filled, so a name that fills the whole field still
      // ends in a zero.
      char name[sizeof(user.szUserName) + 1] = {};
      std::memcpy(name, user.szUserName, sizeof(user.szUserName));
      Text(m_font, ax, ay, Wide(name), 0xFFFFFF00);
      if (result) {
        const int rank = std::clamp<int>(m_play.Rank(position), 1, 4);
        const RECT src = {57 * (rank - 1), 0, 57 * rank, 65};
        Sprite(m_ranks, &src, float(ax + 30), 50, 0.7f);
      } else if (m_play.IsOut(position)) {
        Sprite(m_duckCrySmall, nullptr, float(ax + 20), 20, 0.8f);
      }
    }
    if (user.cbState == PLAYER_READY) Sprite(m_ready, nullptr, float(ax - 30), float(ay - 100), 0.5f);
  }
  Text(m_font, 650, 680, Wide(m_play.RemainingText()), 0xFFFFFF00);
  // Either selection may be unset, which IsNoTilePoint tells.
  for (tagTilePoint p : {m_play.FirstSelection(), m_play.SecondSelection()})
    if (!IsNoTilePoint(p)) Sprite(m_selection, nullptr, float(kCellW * p.x), float(kBoardTop + kCellH * p.y), 0.5f);
  for (tagFloatingText& t : m_texts) {
    if (t.life <= 0) continue;
    Text(m_bigFont, t.left, t.top, t.text, 0xFFFF0000);
    // Life counts frames, not time, and the text rises by t.rise pixels per frame.
    --t.life;
    t.top -= t.rise;
  }
  m_texts.erase(std::remove_if(m_texts.begin(), m_texts.end(), [](const tagFloatingText& t) { return t.life <= 0; }),
                m_texts.end());
  m_sprite->End();
}

// ---- effects ----

void CD3DWnd::OnLinkAnimation(const CTilePath& path, const tagTileLinkShape&, BYTE) {
  // Keeps its own copy of the path, so the animation does not depend on the caller's path after
  // the return.
  tagLinkAnimation a;
  for (const tagTilePoint& p : path) a.path.push_back(p);
  a.codes.assign(a.path.size(), 0);
  // Only middle cells get a shape; the two ends show bursts and their code is not read. Writing i
  // + 1 < size instead of subtracting also holds for an empty path.
  for (std::size_t i = 1; i + 1 < a.path.size(); ++i) a.codes[i] = ShapeCode(a.path[i - 1], a.path[i], a.path[i + 1]);
  m_links.push_back(std::move(a));
}

void CD3DWnd::DrawLinkAnimations() {
  if (m_sprite == nullptr || m_links.empty() || FAILED(m_sprite->Begin(D3DXSPRITE_ALPHABLEND))) return;
  for (const tagLinkAnimation& a : m_links) {
    for (std::size_t i = 0; i < a.path.size(); ++i) {
      const float bx = float(kCellW * a.path[i].x), by = float(kBoardTop + kCellH * a.path[i].y);
      // The ends play the burst pictures at full length, while the line between them has faded out
      // long before.
      if (i == 0 || i + 1 == a.path.size()) {
        Sprite(m_burst[std::min(a.burstFrame, 45)], nullptr, bx - 12, by - 6, 0.8f);
        continue;
      }
      if (a.lineFrame >= 10) continue;
      // Fades from 1.0 at step 0 to 0.1 at step 9.
      const float opacity = (10 - a.lineFrame) * 0.1f;
      // Three randomly chosen pictures lie over each other and are picked anew in every frame,
      // which makes the line flicker.
      for (int k = 0; k < 3; ++k) {
        IDirect3DTexture9* h = m_lineH[rand() % 5];
        IDirect3DTexture9* v = m_lineV[rand() % 5];
        const int code = a.codes[i];
        if (code == 0) {
          Sprite(h, nullptr, bx, by, opacity);
        } else if (code == 1) {
          Sprite(v, nullptr, bx, by, opacity);
        } else {
          // A corner is put together from half a horizontal and half a vertical line. Code 2 (left
          // and down) takes the left 22 pixels of h and the part of v from row 21 down, so they
          // meet in the middle of the cell.
          const bool left = code == 2 || code == 4, lower = code == 2 || code == 3;
          const RECT hs = {left ? 0 : 21, 0, left ? 22 : 43, 47};
          Sprite(h, &hs, left ? bx : bx + 21, by, opacity);
          const RECT vs = {0, lower ? 21 : 0, 42, lower ? 47 : 26};
          Sprite(v, &vs, bx, lower ? by + 21 : by, opacity);
        }
      }
    }
  }
  m_sprite->End();
}

void CD3DWnd::OnComboText(int count) {
  char text[TILE_COMBO_TEXT];
  FormatComboText(count, text);
  m_texts.push_back({80, 1, 50, 650, Wide(text)});
}

// Puts all particles at the origin with random directions spread evenly over a sphere, speeds from
// 0.3 to 7 units per second and random colours.
void CD3DWnd::InitParticles() {
  for (tagParticle& p : m_particles) {
    const float z = 2.0f * rand() / 32767.0f - 1.0f;
    const float angle = 2.0f * D3DX_PI * rand() / 32767.0f - D3DX_PI;
    // Length of the sideways part for a direction of length 1: z = 0.6 gives 0.8. The max keeps
    // rounding from putting a negative number under the root.
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float speed = 0.3f + 6.7f * rand() / 32767.0f;
    p = {0, 0, 0, std::cos(angle) * s * speed, std::sin(angle) * s * speed, z * speed,
         D3DCOLOR_ARGB(255, rand() % 256, rand() % 256, rand() % 256)};
  }
}

void CD3DWnd::OnParticleBurst() {
  m_burstActive = true;
  // The start time is taken at the next frame. A burst asked for while one is running gives it a
  // new four seconds; the particles go on from where they are.
  m_burstRestart = true;
}

void CD3DWnd::DrawParticles() {
  if (!m_burstActive || m_points == nullptr) return;
  const DWORD now = timeGetTime();
  if (m_burstRestart) {
    m_burstStart = m_burstLast = now;
    m_burstRestart = false;
  }
  // After four seconds the particles are set back to the origin, ready for the next burst.
  if (now - m_burstStart >= 4000) {
    InitParticles();
    m_burstActive = false;
    return;
  }
  const float dt = (now - m_burstLast) * 0.001f;
  m_burstLast = now;
  // The order and size of the fields must match D3DFVF_XYZ | D3DFVF_DIFFUSE: three floats, then
  // the colour, 16 bytes in all.
  struct tagPoint {
    float x, y, z;
    D3DCOLOR c;
  };
  void* bits = nullptr;
  // Discarding lets the driver hand out fresh memory instead of waiting for the last frame's
  // points; all 100 are therefore written each time.
  if (FAILED(m_points->Lock(0, 100 * sizeof(tagPoint), &bits, D3DLOCK_DISCARD))) return;
  tagPoint* out = static_cast<tagPoint*>(bits);
  for (int i = 0; i < 100; ++i) {
    tagParticle& p = m_particles[i];
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.z += p.vz * dt;
    out[i] = {p.x, p.y, p.z, p.colour};
  }
  m_points->Unlock();
  D3DXMATRIX world;
  // Moves the cloud's centre to 35 units from the eye.
  D3DXMatrixTranslation(&world, 0, 0, 10);
  m_device->SetTransform(D3DTS_WORLD, &world);
  // SetRenderState takes a DWORD, so a float setting has to be passed as its bit pattern; a plain
  // cast would change the value.
  auto f2dw = [](float f) { DWORD d; std::memcpy(&d, &f, 4); return d; };
  m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Adds the particles to the picture, so overlapping ones get brighter and their order does not
  // matter.
  m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  m_device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  m_device->SetRenderState(D3DRS_POINTSIZE, f2dw(1.0f));
  m_device->SetRenderState(D3DRS_POINTSIZE_MIN, f2dw(1.0f));
  m_device->SetRenderState(D3DRS_POINTSCALE_A, f2dw(0.0f));
  m_device->SetRenderState(D3DRS_POINTSCALE_B, f2dw(0.0f));
  // With only the squared term set, size falls with distance: at 35 units a point is 1/35 of the
  // viewport's height.
  m_device->SetRenderState(D3DRS_POINTSCALE_C, f2dw(1.0f));
  m_device->SetTexture(0, m_particleTexture);
  m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  m_device->SetStreamSource(0, m_points, 0, sizeof(tagPoint));
  m_device->DrawPrimitive(D3DPT_POINTLIST, 0, 100);
  // Put back so that point settings and additive blending do not reach the sprites of the next
  // frame.
  m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
  m_device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
  m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// ---- input and the end ----

void CD3DWnd::OnLinkDone(int kind) { m_owner->OnBoardLinkDone(kind); }

void CD3DWnd::OnLButtonDown(UINT, POINT pt) {
  // The limits keep the division within the 11 rows. A click at (100, 300) gives column 100 / 42 =
  // 2 and row 110 / 47 = 2.
  if (m_play.IsRunning() && pt.x >= 0 && pt.x < kWidth && pt.y >= kBoardTop && pt.y < 707)
    m_play.SelectCell(pt.x / kCellW, (pt.y - kBoardTop) / kCellH);
  const int mode = m_play.TargetMode();
  if (mode == 2 || mode == 3) {
    const int position = TargetSeatAt(pt.x, pt.y);
    // A negative position means no seat was hit; an empty seat cannot be picked either. The choice
    // is closed in m_play before the parent is told, and the posted message carries the seat
    // number, not the board position.
    if (position >= 0 && m_hasUser[position]) {
      m_play.PickTarget();
      ::PostMessageW(GetParent(m_hWnd), mode == 2 ? UM_TILE_TARGET_PICK2 : UM_TILE_TARGET_PICK3,
                     m_users[position].wSeatNo, 0);
    }
  }
}

void CD3DWnd::OnDestroy() {
  // The frame times of the run, for the tests' figures (a file named by QUIVANE_FRAME_STATS).
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"QUIVANE_FRAME_STATS", path, MAX_PATH);
  // A return of MAX_PATH or more means the name did not fit. At least one frame is required
  // because the mean divides by m_frames.
  if (n > 0 && n < MAX_PATH && m_frames > 0) {
    if (FILE* f = _wfopen(path, L"a")) {
      std::fprintf(f, "frames %u mean_us %.0f max_us %.0f effect_frames %u effect_mean_us %.0f\n", m_frames,
                   m_frameMicrosSum / m_frames, m_frameMicrosMax, m_effectFrames,
                   m_effectFrames > 0 ? m_effectMicrosSum / m_effectFrames : 0.0);
      std::fclose(f);
    }
  }
  // Cleared before anything is released. Closing the handle does not stop the thread, which ends
  // by itself when it sees the flag.
  g_renderThreadRuns = false;
  if (m_thread != nullptr) CloseHandle(m_thread);
  m_thread = nullptr;
  ReleaseResources();
}

// Fills pixels row by row from the top with kWidth * kHeight 32-bit values. Returns false without
// a device or if the lock fails, and then leaves pixels unchanged.
bool CD3DWnd::ReadBackBuffer(std::vector<DWORD>& pixels) {
  if (m_device == nullptr) return false;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
  D3DLOCKED_RECT l;
  bool ok = SUCCEEDED(back->LockRect(&l, nullptr, D3DLOCK_READONLY));
  if (ok) {
    pixels.resize(std::size_t(kWidth) * kHeight);
    // Rows are copied one at a time because the surface's pitch may be wider than the visible row.
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&pixels[std::size_t(y) * kWidth], static_cast<BYTE*>(l.pBits) + y * l.Pitch, kWidth * 4);
    back->UnlockRect();
  }
  back->Release();
  return ok;
}

}  // namespace tiles
