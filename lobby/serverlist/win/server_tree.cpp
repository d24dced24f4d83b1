/*
 * Wraps a Win32 tree view: the model inserts and changes items through the IServerTreeView
 * methods, and the control's notifications go out through OnNotify to the sink. Each item's lParam
 * holds the CListEntry pointer given at insertion, which is how a clicked item is turned back into
 * an entry. Create has to succeed before InitServerTree, which without a window only stores the
 * sink. Image numbers are positions in one image list, with the base pictures first and logos
 * behind them in the order they are added.
 */
#include "lobby/serverlist/win/server_tree.h"

#include "platform/winui/gdi.h"
#include "platform/winui/text.h"

namespace {

constexpr int kImageSize = 20;
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
constexpr int kBaseImages = 6;  // root, type, station, not installed, no logo, server
constexpr UINT kTreeBitmap = 142;

// The six pictures drawn in place of the tree's bitmap when the program carries none.
HBITMAP DrawBaseImages(HDC reference) {
  CMemoryDC dc(reference);
  // Made compatible with the reference DC, because a fresh memory DC holds a monochrome bitmap and
  // would give a monochrome strip. The caller owns the result.
  HBITMAP strip = CreateCompatibleBitmap(reference, kImageSize * kBaseImages, kImageSize);
  if (strip == nullptr || !dc.Valid()) return strip;
  CSelectObject select(dc, strip);
  const RECT all{0, 0, kImageSize * kBaseImages, kImageSize};
  CBrush mask(CreateSolidBrush(kMaskColour));
  FillRect(dc, &all, mask.Get());
  const COLORREF colours[kBaseImages] = {RGB(220, 140, 30), RGB(60, 120, 200), RGB(80, 170, 90),
                                         RGB(160, 160, 160), RGB(110, 110, 140), RGB(40, 150, 200)};
  for (int i = 0; i < kBaseImages; ++i) {
    CBrush brush(CreateSolidBrush(colours[i]));
    CPen pen(CreatePen(PS_SOLID, 1, RGB(40, 40, 40)));
    CSelectObject b(dc, brush.Get());
    CSelectObject p(dc, pen.Get());
    // Each picture has its own 20-pixel cell: for i = 2 the cell starts at x = 40 and the
    // rectangle covers columns 43 to 56, as GDI leaves out the right edge.
    const int x = i * kImageSize;
    if (i == 5)
      Ellipse(dc, x + 4, 4, x + 16, 16);
    else if (i == 2)
      Rectangle(dc, x + 3, 6, x + 17, 16);
    else
      RoundRect(dc, x + 2, 3, x + 18, 17, 5, 5);
  }
  return strip;
}

}  // namespace

// A tree view does not destroy the image list it was given, so it is released here; the control is
// a child window and goes with its parent.
CServerListTree::~CServerListTree() {
  if (images_ != nullptr) ImageList_Destroy(images_);
}

bool CServerListTree::Create(HWND parent, UINT id) {
  hwnd_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  return hwnd_ != nullptr;
}

void CServerListTree::BuildImageList() {
  // A repeated InitServerTree keeps the list, so logo numbers already handed out stay valid.
  if (images_ != nullptr) return;
  images_ = ImageList_Create(kImageSize, kImageSize, ILC_COLOR16 | ILC_MASK, kBaseImages, 8);
  if (images_ == nullptr) return;
  HBITMAP strip = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTreeBitmap));
  if (strip == nullptr) {
    CClientDC screen(nullptr);
    strip = DrawBaseImages(screen);
  }
  if (strip != nullptr) {
    // The list works out the picture count from the strip's width: the drawn strip's 120 pixels at
    // 20 each give images 0 to 5. It copies the pixels, so the strip can be deleted at once.
    ImageList_AddMasked(images_, strip, kMaskColour);
    DeleteObject(strip);
  }
}

void CServerListTree::InitServerTree(IServerTreeEvents* sink) {
  sink_ = sink;
  if (hwnd_ == nullptr) return;
  SendMessageW(hwnd_, TVM_SETITEMHEIGHT, 20, 0);
  SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  SetWindowLongW(hwnd_, GWL_STYLE,
                 GetWindowLongW(hwnd_, GWL_STYLE) | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT |
                     TVS_SINGLEEXPAND);
  SendMessageW(hwnd_, TVM_SETLINECOLOR, 0, RGB(72, 79, 63));
  BuildImageList();
  if (images_ != nullptr) SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
}

// A null `parent` means the root and a null `after` means first among the siblings, so a caller
// that appends has to pass the previous item.
void* CServerListTree::InsertItem(void* parent, void* after, const char* text, int image, CListEntry* entry) {
  if (hwnd_ == nullptr) return nullptr;
  std::wstring wide = winui::GbkToWide(text != nullptr ? text : "");
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent != nullptr ? static_cast<HTREEITEM>(parent) : TVI_ROOT;
  insert.hInsertAfter = after != nullptr ? static_cast<HTREEITEM>(after) : TVI_FIRST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = wide.data();
  // Both numbers are set, or a selected item would switch to image 0.
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = reinterpret_cast<LPARAM>(entry);
  return reinterpret_cast<void*>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void CServerListTree::SetItem(void* item, const char* text, int image) {
  if (hwnd_ == nullptr || item == nullptr) return;
  std::wstring wide = winui::GbkToWide(text != nullptr ? text : "");
  TVITEMW tv{};
  tv.hItem = static_cast<HTREEITEM>(item);
  // The mask leaves out TVIF_PARAM, so the item keeps its entry pointer.
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.pszText = wide.data();
  tv.iImage = tv.iSelectedImage = image;
  SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

void CServerListTree::SetItemBold(void* item) {
  if (hwnd_ == nullptr || item == nullptr) return;
  TVITEMW tv{};
  tv.hItem = static_cast<HTREEITEM>(item);
  tv.mask = TVIF_STATE;
  // The state mask limits the change to the bold bit; selection and expansion stay as they are.
  tv.state = tv.stateMask = TVIS_BOLD;
  SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

bool CServerListTree::ExpandItem(void* item) {
  return hwnd_ != nullptr && item != nullptr &&
         SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)) != 0;
}

// Needs the list made by InitServerTree and returns -1 without it or without a logo. White is the
// transparent colour here, unlike the base strip's magenta.
int CServerListTree::AddGameLogo(const char* fileName) {
  if (images_ == nullptr) return -1;
  CBitmap logo = files_.LoadLogo(fileName);
  if (!logo) return -1;
  return ImageList_AddMasked(images_, logo.Get(), RGB(255, 255, 255));
}

CListEntry* CServerListTree::EntryOf(HTREEITEM item) const {
  if (hwnd_ == nullptr || item == nullptr) return nullptr;
  TVITEMW tv{};
  tv.hItem = item;
  tv.mask = TVIF_PARAM;
  if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  return reinterpret_cast<CListEntry*>(tv.lParam);
}

HTREEITEM CServerListTree::ItemUnderCursor() const {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(hwnd_, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test also names the row's item for the indent, the expand button and the space beside
  // the label; those do not count as hits.
  if (item != nullptr && (hit.flags & TVHT_ONITEM) == 0) item = nullptr;
  // When this changes the selection, the control sends TVN_SELCHANGED from inside the call, before
  // the click itself is reported.
  if (item != nullptr) SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  return item;
}

bool CServerListTree::OnNotify(NMHDR* header, LRESULT& result) {
  if (header == nullptr || header->hwndFrom != hwnd_ || sink_ == nullptr) return false;
  result = 0;
  switch (header->code) {
    case NM_CLICK: {
      // The click is looked up by cursor position; on empty space the sink is still called, with a
      // null entry and item.
      HTREEITEM item = ItemUnderCursor();
      sink_->OnTreeLeftClick(EntryOf(item), item, this);
      return true;
    }
    case NM_RCLICK: {
      HTREEITEM item = ItemUnderCursor();
      sink_->OnTreeRightClick(EntryOf(item), item, this);
      return true;
    }
    case NM_DBLCLK: {
      HTREEITEM item = ItemUnderCursor();
      sink_->OnTreeLeftDBClick(EntryOf(item), item, this);
      return true;
    }
    case NM_RDBLCLK: {
      HTREEITEM item = ItemUnderCursor();
      sink_->OnTreeRightDBClick(EntryOf(item), item, this);
      return true;
    }
    case TVN_SELCHANGEDW: {
      HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
      sink_->OnTreeSelectChanged(EntryOf(item), item, this);
      return true;
    }
    case TVN_ITEMEXPANDEDW: {
      HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
      sink_->OnTreeItemExpanded(EntryOf(item), item, this);
      return true;
    }
    default: return false;
  }
}
