/*
 * Draws a scrolling grid of game tables in a child window, using pictures and a layout read from
 * one game's folder. LoadTableSkin fills the pictures and a geometry; the window paints from its
 * own copy of that geometry, handed over through SetGeometry. Mouse, wheel, key and scroll bar
 * input goes to the attached CTableGrid, which holds the scroll position and the tables' state,
 * and the view methods here turn its changes into invalidated areas. OnPaint then composes each
 * dirty table off screen through PaintTable and copies it to the window. Until a grid is attached,
 * input is dropped and only background is painted.
 */
#include "lobby/tables/win/table_grid_wnd.h"

#include <windowsx.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/winui/text.h"

namespace {

// The fallback pictures are filled with this colour, and the ready mark and the lock are drawn
// with it as the transparent key, so a folder's own UserReady.BMP and Locker.BMP need it around
// their shapes too.
constexpr COLORREF kKey = RGB(255, 0, 255);

bool LoadBitmapFile(const std::wstring& path, CSkinImage* image) {
  auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  return bitmap != nullptr && image->Attach(bitmap);
}

// The lobby's own ready mark and lock, for a game folder without them: small keyed pictures.
bool MakeFallback(CSkinImage* image, int cx, int cy, COLORREF fill, bool round) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with `dc`: a new memory DC holds a monochrome bitmap, and
  // a bitmap compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH key = CreateSolidBrush(kKey);
  RECT all{0, 0, cx, cy};
  FillRect(dc, &all, key);
  DeleteObject(key);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The outline is the DC's default black pen. A 20 by 24 lock becomes a rectangle from (2, 8) to
  // (18, 23), so the key colour stays around it.
  if (round) Ellipse(dc, 1, 1, cx - 1, cy - 1);
  else Rectangle(dc, 2, cy / 3, cx - 2, cy - 1);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  // The bitmap has to leave the DC before it is handed on, as GDI lets a bitmap be selected into
  // one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  return image->Attach(bitmap);
}

// Turns the horizontal bits of a layout's alignment into DrawText flags. 0x04 is tested first and
// wins over 0x02; with neither set the name goes to the right. The vertical bits are left to
// PaintTable, because DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE and names may
// wrap.
UINT NameFormat(DWORD align) {
  UINT format = DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL;
  if (align & 0x04) format |= DT_LEFT;
  else if (align & 0x02) format |= DT_CENTER;
  else format |= DT_RIGHT;
  return format;
}

}  // namespace

// ---- Skin ---------------------------------------------------------------------------------------

void CTableSkin::Release() {
  // Only the pictures go; background_ keeps its last colour, so the window can still be filled
  // without a skin.
  normal_.Destroy();
  playing_.Destroy();
  ready_.Destroy();
  locker_.Destroy();
}

// The old skin is dropped and the geometry zeroed before anything is checked, so a failed load
// leaves no pictures and a table width of 0, which OnPaint takes as nothing to draw. The geometry
// is filled only after every check has passed.
bool CTableSkin::LoadTableSkin(const wchar_t* lobbyFolder, const char* folder, tagTableGeometry* geometry) {
  Release();
  *geometry = {};
  char bare[32];
  // The folder name comes from the server list: a bare name only.
  if (folder == nullptr || !TableFolderFromProgram(folder, std::strlen(folder) + 1, bare, sizeof(bare))) return false;
  const std::wstring base = std::wstring(lobbyFolder) + winui::GbkToWide(bare) + L"\\";
  HANDLE file = CreateFileW((base + L"TableFrame.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The spare byte exposes a file that is too long: it reads as TF_V2_SIZE + 1 bytes, where a
  // buffer of the exact size would make its beginning look like a whole layout.
  std::vector<BYTE> data(TF_V2_SIZE + 1);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr);
  CloseHandle(file);
  tagTableLayout layout;
  if (!ok || ParseTableFrame(data.data(), read, &layout) != enTableFrameResult::Ok) return false;
  // Both table pictures are required, while the ready mark and the lock fall back to drawn ones.
  // The chain stops at the first failure, perhaps with some pictures already attached, which is
  // why the failure branch releases them.
  const bool loaded = LoadBitmapFile(base + L"TableNormal.BMP", &normal_) &&
                      LoadBitmapFile(base + L"TablePlaying.BMP", &playing_) &&
                      (LoadBitmapFile(base + L"UserReady.BMP", &ready_) || MakeFallback(&ready_, 16, 16, RGB(32, 200, 32), true)) &&
                      (LoadBitmapFile(base + L"Locker.BMP", &locker_) || MakeFallback(&locker_, 20, 24, RGB(200, 160, 32), false));
  // The sizes are stored as WORDs: a width of 65536 would turn into 0. Zero is refused because
  // OnPaint divides by the height and steps by the width.
  if (!loaded || normal_.GetWidth() <= 0 || normal_.GetHeight() <= 0 || normal_.GetWidth() > 0xFFFF ||
      normal_.GetHeight() > 0xFFFF) {
    Release();
    return false;
  }
  background_ = normal_.GetPixel(0, 0);
  geometry->wTableWidth = WORD(normal_.GetWidth());
  geometry->wTableHeight = WORD(normal_.GetHeight());
  geometry->bSingleTableSkin = false;
  geometry->layout = layout;
  return true;
}

// ---- Window -------------------------------------------------------------------------------------

bool CTableGridWnd::CreateTableGrid(HWND parent) {
  tagClassArgs cls;
  cls.name = L"PelmirantTableGrid";
  // Without a class brush, and with OnEraseBkgnd answering true, nothing clears the window.
  // OnPaint must therefore cover every dirty pixel itself, which avoids flicker.
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = cls.name;
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP;
  // The position and size are placeholders; OnSize passes the real size to the grid once the
  // window is resized.
  args.x = args.y = 0;
  args.width = args.height = 10;
  args.controlId = kControlId;
  if (!Create(args)) return false;
  // The result isn't checked, since OnPaint uses the default GUI font when font_ is null. The font
  // lives until WM_DESTROY.
  font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  return true;
}

// The cell rectangle is used as it comes, so the grid must give it in client coordinates, with
// scrolling already taken off.
void CTableGridWnd::InvalidateTable(WORD table) {
  tagLayoutRect r;
  if (grid_ == nullptr || !grid_->GetCellRect(table, &r)) return;
  RECT rect{r.left, r.top, r.right, r.bottom};
  InvalidateRect(m_hWnd, &rect, FALSE);
}

void CTableGridWnd::InvalidateAll() {
  if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The grid must hold the new position before it calls this, as both the scroll bar and the
// following paint read it from there. Going from 0 to 40 moves the pixels by -40, that is up, and
// only the uncovered strip is invalidated.
void CTableGridWnd::ScrollContent(LONG from, LONG to) {
  UpdateScrollBar();
  ScrollWindowEx(m_hWnd, 0, int(from - to), nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

void CTableGridWnd::UpdateScrollBar() {
  if (grid_ == nullptr || m_hWnd == nullptr) return;
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Windows hides the bar when the page covers the whole range. That changes the client width, so
  // OnSize can run again from inside SetScrollInfo.
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, int(grid_->GetScrollRange()), UINT(client.bottom),
                  int(grid_->GetScrollPos()), 0};
  SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// A size that arrives before AttachGrid is dropped and not repeated later. The grid is resized
// first because the scroll bar takes its range from it.
void CTableGridWnd::OnSize(UINT, int width, int height) {
  if (grid_ == nullptr) return;
  grid_->Resize(width, height);
  UpdateScrollBar();
  InvalidateAll();
}

// Paints one table with its top left corner at (0, 0) of `dc`; all layout and face rectangles are
// relative to the table. Later layers cover earlier ones: picture, then chairs, hover frame, lock
// and title.
void CTableGridWnd::PaintTable(HDC dc, WORD table) {
  const CTableItem* item = grid_->GetTableItem(table);
  if (item == nullptr) return;
  const bool single = grid_->IsSingleTableMode();
  const bool playingPicture = item->IsPlaying() || (single && table != 0);
  (playingPicture ? skin_.Playing() : skin_.Normal()).BitBlt(dc, 0, 0);
  const tagTableLayout& layout = geometry_.layout;
  SetTextColor(dc, layout.crName);
  auto drawName = [&](WORD chair, const char* text) {
    const tagLayoutRect& n = layout.rcName[chair];
    RECT nameRect{n.left, n.top, n.right, n.bottom};
    const std::wstring name = winui::GbkToWide(text);
    const UINT format = NameFormat(layout.dwNameAlign[chair]);
    // A wrapped name is measured first and its rectangle then moved down. A name 12 high in a
    // field of 40 has 28 to spare: 0x20 moves it by 14, 0x40 alone by 28. A name taller than its
    // field stays at the top.
    if (layout.dwNameAlign[chair] & 0x60) {
      RECT measure = nameRect;
      DrawTextW(dc, name.c_str(), -1, &measure, format | DT_CALCRECT);
      const LONG spare = (nameRect.bottom - nameRect.top) - (measure.bottom - measure.top);
      if (spare > 0) nameRect.top += (layout.dwNameAlign[chair] & 0x20) ? spare / 2 : spare;
    }
    DrawTextW(dc, name.c_str(), -1, &nameRect, format);
  };
  auto fillFace = [&](const tagLayoutRect& face) {
    HBRUSH back = CreateSolidBrush(skin_.Background());
    RECT whole{face.left, face.top, face.right, face.bottom};
    FillRect(dc, &whole, back);
    DeleteObject(back);
  };
  // The chair also indexes the layout's arrays, hence the second limit by TF_MAX_CHAIRS.
  for (WORD chair = 0; grid_->IsReady() && chair < item->GetChairCount() && chair < TF_MAX_CHAIRS; ++chair) {
    tagLayoutRect face;
    if (!grid_->GetFaceRect(chair, &face)) continue;
    if (single) {
      // The server seats the users: table 0 invites, the others show numbered built-in faces.
      if (table != 0 && faces_ != nullptr) {
        const int count = faces_->GetFaceCount(0, 0, 0);
        if (count > 0) {
          fillFace(face);
          // Numbers the chairs on from table 1 and wraps at the face count: with 4 chairs and 6
          // faces, chair 2 of table 3 gets (2 * 4 + 2) % 6 = 4.
          const long index = (long(table - 1) * item->GetChairCount() + chair) % count;
          faces_->DrawUserFace(dc, face.left + 1, face.top + 1, WORD(index), 0, 0, 0);
        }
      }
      // drawName converts from GBK, so these literals must be compiled to GBK bytes.
      drawName(chair, table == 0 ? "点击加入" : "分配位置");
      continue;
    }
    IUserEntry* user = item->GetChairUser(chair);
    if (user == nullptr) continue;
    const tagUserData* record = user->GetUserRecord();
    if (faces_ != nullptr) {
      fillFace(face);
      faces_->DrawUserFace(dc, face.left + 1, face.top + 1, record->wAvatar, record->dwAccountNo, record->dwAvatarStamp, 0);
    } else {
      // Without the face component: a plain disc in a colour of the user's face number.
      HBRUSH brush = CreateSolidBrush(RGB(64 + (record->wAvatar * 53) % 160, 96 + (record->wAvatar * 31) % 128, 200));
      HGDIOBJ old = SelectObject(dc, brush);
      Ellipse(dc, face.left + 1, face.top + 1, face.right - 1, face.bottom - 1);
      SelectObject(dc, old);
      DeleteObject(brush);
    }
    if (!item->IsPlaying() && record->cbState == PLAYER_READY)
      skin_.Ready().TransparentDraw(dc, layout.ptReady[chair].x, layout.ptReady[chair].y, kKey);
    drawName(chair, user->GetUserName());
  }
  // Drawn after all chairs so that no neighbouring face or name covers the frame; the null brush
  // leaves the face visible inside it.
  if (item->GetHoverChair() != TG_NONE) {
    tagLayoutRect face;
    if (grid_->GetFaceRect(item->GetHoverChair(), &face)) {
      HPEN pen = CreatePen(PS_SOLID, 2, item->GetMouseDown() ? RGB(255, 128, 0) : RGB(255, 255, 0));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, face.left - 2, face.top - 2, face.right + 2, face.bottom + 2);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
  }
  // The layout gives the lock's centre: a 20 by 24 lock at (120, 100) is drawn from (110, 88).
  if (item->IsLocked())
    skin_.Locker().TransparentDraw(dc, layout.lLockX - skin_.Locker().GetWidth() / 2,
                                   layout.lLockY - skin_.Locker().GetHeight() / 2, kKey);
  char title[80];
  item->FormatTableTitle(title, sizeof(title));
  SetTextColor(dc, layout.crNumber);
  RECT number{layout.rcNumber.left, layout.rcNumber.top, layout.rcNumber.right, layout.rcNumber.bottom};
  DrawTextW(dc, winui::GbkToWide(title).c_str(), -1, &number, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
}

void CTableGridWnd::OnPaint(CPaintDC& paint) {
  HDC dc = paint.Get();
  RECT client;
  GetClientRect(m_hWnd, &client);
  HBRUSH background = CreateSolidBrush(skin_.Background());
  const WORD tables = grid_ != nullptr ? grid_->GetTableCount() : 0;
  // With a width of 0 the column loop below would never end, and a height of 0 would divide by
  // zero. LoadTableSkin sets both or neither.
  if (tables == 0 || geometry_.wTableWidth == 0) {
    FillRect(dc, &client, background);
    DeleteObject(background);
    return;
  }
  const int cx = geometry_.wTableWidth, cy = geometry_.wTableHeight;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP cell = CreateCompatibleBitmap(dc, cx, cy);
  HGDIOBJ oldBitmap = SelectObject(memory, cell);
  HGDIOBJ oldFont = SelectObject(memory, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(memory, TRANSPARENT);
  RECT strip{0, 0, grid_->GetMargin(), client.bottom};
  FillRect(dc, &strip, background);
  const LONG columns = grid_->GetColumns() > 0 ? grid_->GetColumns() : 1;
  // The first row may be partly scrolled out: at position 450 with tables 200 high it is row 2,
  // drawn from -50.
  const LONG firstRow = grid_->GetScrollPos() / cy;
  for (LONG row = firstRow; row * cy - grid_->GetScrollPos() < client.bottom; ++row) {
    // Runs on to the window's right edge, past the grid's last column, so the space beside the
    // tables gets its background as well.
    for (LONG column = 0; grid_->GetMargin() + column * cx < client.right; ++column) {
      RECT r{LONG(grid_->GetMargin() + column * cx), LONG(row * cy - grid_->GetScrollPos()), 0, 0};
      r.right = r.left + cx;
      r.bottom = r.top + cy;
      RECT meet;
      if (!IntersectRect(&meet, &r, &paint.Dirty())) continue;
      const LONG index = row * columns + column;
      // The column needs its own test: with 3 columns, column 3 of row 0 would give index 3, which
      // is the first table of row 1.
      if (column < columns && index < tables) {
        PaintTable(memory, WORD(index));
        BitBlt(dc, r.left, r.top, cx, cy, memory, 0, 0, SRCCOPY);
      } else {
        FillRect(dc, &r, background);
      }
    }
  }
  // Objects still selected into a DC can't be deleted, so the old ones go back first.
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(cell);
  DeleteDC(memory);
  DeleteObject(background);
}

// Blocks the window's thread in Sleep for the length of all steps, so no input or painting is
// handled meanwhile.
void CTableGridWnd::FlashChair(WORD table, WORD chair) {
  tagFlashStep steps[TG_FLASH_ROUNDS];
  if (grid_ == nullptr || !grid_->PlanFlash(table, chair, steps)) return;
  // Finishes pending painting first, so that the outlines are laid over up-to-date pixels.
  UpdateWindow(m_hWnd);
  HDC dc = GetDC(m_hWnd);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // With XOR, drawing the same rectangle twice restores the pixels under it, so every step cleans
  // up after itself without a repaint.
  const int oldRop = SetROP2(dc, R2_XORPEN);
  for (const tagFlashStep& step : steps) {
    Rectangle(dc, step.rect.left, step.rect.top, step.rect.right, step.rect.bottom);
    Sleep(DWORD(step.waitMs));
    Rectangle(dc, step.rect.left, step.rect.top, step.rect.right, step.rect.bottom);
  }
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(m_hWnd, dc);
}

void CTableGridWnd::OnLButtonDown(UINT, POINT pt) {
  SetFocus(m_hWnd);
  // Holding the capture marks a press in progress; another button pressed meanwhile is not passed
  // on.
  if (GetCapture() == m_hWnd || grid_ == nullptr) return;
  SetCapture(m_hWnd);
  grid_->LeftDown(pt.x, pt.y);
}

void CTableGridWnd::OnLButtonUp(UINT, POINT pt) {
  if (GetCapture() != m_hWnd || grid_ == nullptr) return;
  // The capture is given up before the grid acts on the click, so whatever that starts doesn't run
  // with the mouse still held.
  ReleaseCapture();
  grid_->LeftUp(pt.x, pt.y);
}

// Takes no capture, so the button release that ends a double click is ignored by OnLButtonUp.
void CTableGridWnd::OnLButtonDblClk(UINT, POINT) {
  SetFocus(m_hWnd);
  if (grid_ != nullptr) grid_->DoubleClick();
}

void CTableGridWnd::OnRButtonDown(UINT, POINT pt) {
  SetFocus(m_hWnd);
  if (GetCapture() == m_hWnd || grid_ == nullptr) return;
  SetCapture(m_hWnd);
  grid_->RightDown(pt.x, pt.y);
}

void CTableGridWnd::OnRButtonUp(UINT, POINT pt) {
  if (GetCapture() != m_hWnd || grid_ == nullptr) return;
  ReleaseCapture();
  grid_->RightUp(pt.x, pt.y);
}

LRESULT CTableGridWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Serves as the mouse move handler, as Windows sends it for each move while no window has the
    // capture. It carries no position, so the cursor is asked for it; TRUE keeps the default
    // handling from setting another cursor.
    case WM_SETCURSOR:
      if (grid_ != nullptr && GetCapture() != m_hWnd && LOWORD(lParam) == HTCLIENT) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(m_hWnd, &pt);
        overChair_ = grid_->MouseMove(pt.x, pt.y);
        SetCursor(LoadCursorW(nullptr, overChair_ ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL:
      if (grid_ != nullptr) grid_->Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
      // Answered even without a grid, because the default handling would pass the wheel on to the
      // parent.
      return 0;
    case WM_VSCROLL:
      if (grid_ != nullptr) {
        switch (LOWORD(wParam)) {
          case SB_LINEUP: grid_->ScrollLines(-1); break;
          case SB_LINEDOWN: grid_->ScrollLines(1); break;
          case SB_PAGEUP: grid_->ScrollPages(-1); break;
          case SB_PAGEDOWN: grid_->ScrollPages(1); break;
          case SB_TOP: grid_->ScrollHome(); break;
          case SB_BOTTOM: grid_->ScrollEnd(); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: {
            // The position in wParam has only 16 bits; nTrackPos has the full 32.
            SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(m_hWnd, SB_VERT, &info);
            // The distance is cut to whole lines towards zero, so a drag of less than one TG_LINE
            // either way gives 0 lines.
            grid_->ScrollLines((info.nTrackPos - grid_->GetScrollPos()) / TG_LINE);
            break;
          }
          default: break;
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (grid_ != nullptr) {
        switch (wParam) {
          case VK_SPACE:
          case VK_NEXT: grid_->ScrollPages(1); return 0;
          case VK_PRIOR: grid_->ScrollPages(-1); return 0;
          case VK_END: grid_->ScrollEnd(); return 0;
          case VK_HOME: grid_->ScrollHome(); return 0;
          case VK_UP: grid_->ScrollLines(-1); return 0;
          case VK_DOWN: grid_->ScrollLines(1); return 0;
          default: break;
        }
      }
      break;
    // Lets the arrow keys reach WM_KEYDOWN when the parent handles keys as a dialog, which would
    // otherwise use them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
      if (font_ != nullptr) DeleteObject(font_);
      font_ = nullptr;
      break;
    default: break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}
