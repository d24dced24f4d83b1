/*
 * Paints the game's table and keeps the user, clock and flower place of each view seat. A change
 * of size lays the table out again and then asks for a repaint. Painting calls the game's
 * DrawTable, through a memory bitmap when double buffering is on, and DrawTable can use the
 * drawing helpers here on the DC it is given. The seat setters only store values, so a new user or
 * clock shows at the next repaint, for which UpdateGameView asks.
 */
#include "platform/kaldris/win/kaldris_view.h"

#include <cstdio>

#include "platform/components/component_interfaces.h"
#include "platform/winui/text.h"

CKaldrisView::CKaldrisView(bool doubleBuffer, int colourBits, void*)
    : m_doubleBuffer(doubleBuffer),
      m_colourBits(colourBits == 16 ? 16 : 24),
      m_faces(IID_IFaceResource, VER_INTERFACE_DEFAULT, ULLAVEN_FACTORY, ULLAVEN_MODULE) {}

CKaldrisView::~CKaldrisView() { m_faces.UnloadComponent(); }

bool CKaldrisView::CreateView(HWND parent, UINT id, const RECT& rect) {
  tagClassArgs cls;
  cls.name = L"KaldrisGameView";
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = cls.name;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  args.x = rect.left;
  args.y = rect.top;
  args.width = rect.right - rect.left;
  args.height = rect.bottom - rect.top;
  args.controlId = id;
  return Create(args);
}

bool CKaldrisView::OnCreate(const CREATESTRUCTW& cs) {
  (void)cs;
  return true;
}

void CKaldrisView::UpdateGameView(const RECT* rect) {
  if (IsWindow()) ::InvalidateRect(m_hWnd, rect, FALSE);
}

// Tells Windows the background is already erased, which avoids a flash before painting. DrawTable
// therefore has to cover the whole area itself.
bool CKaldrisView::OnEraseBkgnd(HDC) { return true; }

void CKaldrisView::OnSize(UINT, int width, int height) {
  LayoutView(width, height);
  UpdateGameView();
}

void CKaldrisView::OnTimer(UINT_PTR) {}

void CKaldrisView::OnPaint(CPaintDC& dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int cx = client.right, cy = client.bottom;
  if (cx <= 0 || cy <= 0) return;
  if (!m_doubleBuffer) {
    DrawTable(dc, cx, cy);
    return;
  }
  CMemoryDC buffer(dc, cx, cy);
  // Without a back buffer the table is drawn straight to the window: it may flicker, but it still
  // appears.
  if (!buffer.Valid()) {
    DrawTable(dc, cx, cy);
    return;
  }
  DrawTable(buffer, cx, cy);
  // The whole table is drawn into the buffer, but only the invalid part is copied, to the same
  // place: left 10 to right 110 copies 100 columns.
  const RECT& dirty = dc.Dirty();
  ::BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, buffer, dirty.left, dirty.top,
           SRCCOPY);
}

void CKaldrisView::DrawUllaven(HDC dc, const tagUserData* user, int x, int y, bool offline) {
  if (dc == nullptr || user == nullptr) return;
  if (!m_facesTried) {
    // Set before the load, so a failed load is not repeated at each paint.
    m_facesTried = true;
    m_faces.LoadComponent();  // a missing face module leaves the placard
  }
  bool drawn = false;
  if (auto* faces = m_faces.Get<IFaceResource>())
    drawn = faces->DrawUserFace(dc, x, y, user->wAvatar, user->dwAccountNo, user->dwAvatarStamp, 0) != FALSE;
  if (!drawn) {
    CBrush fill(::CreateSolidBrush(RGB(70, 110, 160)));
    RECT r{x, y, x + m_nXFace, y + m_nYFace};
    ::FillRect(dc, &r, fill.Get());
    // Converted to UTF-16 first, so that the count of 1 below takes a whole Chinese character and
    // not half of a two-byte GBK one.
    const std::wstring name = winui::GbkToWide(user->szUserName);
    if (!name.empty()) {
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(255, 255, 255));
      ::DrawTextW(dc, name.c_str(), 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (offline) {
    // A grey veil over the face: every second pixel of a hatch in the background grey.
    CBrush veil(::CreateHatchBrush(HS_DIAGCROSS, RGB(128, 128, 128)));
    RECT r{x, y, x + m_nXFace, y + m_nYFace};
    ::SetBkMode(dc, TRANSPARENT);
    ::FillRect(dc, &r, veil.Get());
  }
}

void CKaldrisView::DrawUserReady(HDC dc, int x, int y) {
  if (dc == nullptr) return;
  const int w = 36, h = 20;
  CBrush fill(::CreateSolidBrush(RGB(40, 160, 60)));
  CPen edge(::CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  // These are declared after the brush and pen and so go out of scope before them; GDI does not
  // delete a brush or pen that is still selected.
  CSelectObject b(dc, fill.Get()), p(dc, edge.Get());
  ::RoundRect(dc, x - w / 2, y - h / 2, x + w / 2, y + h / 2, 8, 8);
  RECT r{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::DrawTextW(dc, L"\x51C6\x5907", 2, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);  // "准备"
}

void CKaldrisView::DrawUserTimer(HDC dc, int x, int y, WORD seconds, WORD max) {
  if (dc == nullptr) return;
  // Clamped before the colour is chosen: 120 with a max of 99 shows 99 on yellow, while 5 shows 05
  // on red.
  const unsigned shown = seconds > max ? max : seconds;
  const int w = m_nXTimer, h = m_nYTimer;
  CBrush face(::CreateSolidBrush(shown <= 5 ? RGB(200, 40, 40) : RGB(240, 200, 60)));
  CPen rim(::CreatePen(PS_SOLID, 2, RGB(60, 40, 20)));
  CSelectObject b(dc, face.Get()), p(dc, rim.Get());
  ::Ellipse(dc, x - w / 2, y - h / 2, x + w / 2, y + h / 2);
  // Room for the five digits of the largest WORD and the terminator.
  wchar_t digits[8];
  std::swprintf(digits, 8, L"%02u", shown);
  RECT r{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(20, 20, 20));
  ::DrawTextW(dc, digits, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// cx and cy size only the felt; a picture is spread over the window's client area instead.
void CKaldrisView::DrawViewBack(HDC dc, HBITMAP bitmap, COLORREF felt, int cx, int cy) {
  if (bitmap != nullptr) {
    DrawViewImage(dc, bitmap, IMAGE_MODE_SPREAD);
    return;
  }
  RECT all{0, 0, cx, cy};
  CBrush brush(::CreateSolidBrush(felt));
  ::FillRect(dc, &all, brush.Get());
}

void CKaldrisView::DrawViewImage(HDC dc, HBITMAP bitmap, enImageMode mode) {
  if (dc == nullptr || bitmap == nullptr || !IsWindow()) return;
  BITMAP info{};
  // A width or height of zero would also keep the tiling loops below from advancing.
  if (::GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  CMemoryDC source(dc);
  if (!source.Valid()) return;
  CSelectObject selected(source, bitmap);
  // A picture larger than the view gets a negative offset: 1000 wide in a view of 800 starts at
  // -100 and loses 100 on both sides.
  if (mode == IMAGE_MODE_CENTRE) {
    ::BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
             source, 0, 0, SRCCOPY);
    return;
  }
  for (int y = 0; y < client.bottom; y += info.bmHeight)
    for (int x = 0; x < client.right; x += info.bmWidth)
      ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
}

void CKaldrisView::SetFlowerControlInfo(WORD viewSeat, int x, int y, int cx, int cy, int frames) {
  if (viewSeat >= kMaxViewSeats) return;
  m_seats[viewSeat].flower = {x, y, cx, cy, frames};
  m_seats[viewSeat].hasFlower = true;
}

// Null until a place has been set. The pointer leads into the seat itself, so a later
// SetFlowerControlInfo changes what the caller sees through it.
const tagFlowerPlace* CKaldrisView::GetFlowerPlace(WORD viewSeat) const {
  if (viewSeat >= kMaxViewSeats || !m_seats[viewSeat].hasFlower) return nullptr;
  return &m_seats[viewSeat].flower;
}

void CKaldrisView::SetSeatUser(WORD viewSeat, const tagUserData* user) {
  if (viewSeat >= kMaxViewSeats) return;
  m_seats[viewSeat].present = user != nullptr;
  m_seats[viewSeat].user = user != nullptr ? *user : tagUserData{};
}

void CKaldrisView::SetSeatTimer(WORD viewSeat, unsigned seconds) {
  if (viewSeat < kMaxViewSeats) m_seats[viewSeat].seconds = seconds;
}

// The user record and the flower place stay in the seat; GetUserInfo hides the old record by
// checking present.
void CKaldrisView::ClearSeatsView() {
  for (tagSeat& seat : m_seats) {
    seat.present = false;
    seat.seconds = 0;
  }
}

const tagUserData* CKaldrisView::GetUserInfo(WORD viewSeat) const {
  return viewSeat < kMaxViewSeats && m_seats[viewSeat].present ? &m_seats[viewSeat].user : nullptr;
}

unsigned CKaldrisView::GetUserTimer(WORD viewSeat) const {
  return viewSeat < kMaxViewSeats ? m_seats[viewSeat].seconds : 0;
}
