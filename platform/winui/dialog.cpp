/*
 * Runs dialogs from templates, modal or modeless, and can build a large one control by control.
 * The object pointer travels as the creation parameter; StaticDialogProc attaches it at
 * WM_INITDIALOG, turns the handlers' results into dialog answers and detaches it at WM_NCDESTROY.
 * m_modal must be set before creation, since StaticDialogProc reads it to decide whether the
 * application routes keys to the window. CreateInSteps makes the dialog from a shortened template,
 * and MakeNextControl then adds the controls held in m_later, one per call.
 */
#include "platform/winui/dialog.h"

#include "platform/winui/app.h"

#include <cstring>

CDialog::CDialog(UINT templateId, HINSTANCE instance) : m_templateId(templateId), m_instance(instance) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr && !m_modal)
    if (CWinApp* app = CWinApp::Current()) app->RemoveModeless(m_hWnd);
}

HINSTANCE CDialog::TemplateInstance() const {
  if (m_instance != nullptr) return m_instance;
  if (CWinApp* app = CWinApp::Current()) return app->Instance();
  return GetModuleHandleW(nullptr);
}

INT_PTR CDialog::DoModal(HWND parent) {
  if (m_hWnd != nullptr) return -1;
  m_modal = true;
  const INT_PTR result = DialogBoxParamW(TemplateInstance(), MAKEINTRESOURCEW(m_templateId), parent,
                                         &CWnd::StaticDialogProc, reinterpret_cast<LPARAM>(this));
  m_modal = false;
  return result;
}

bool CDialog::Create(HWND parent) {
  if (m_hWnd != nullptr) return false;
  m_modal = false;
  HWND hwnd = CreateDialogParamW(TemplateInstance(), MAKEINTRESOURCEW(m_templateId), parent, &CWnd::StaticDialogProc,
                                 reinterpret_cast<LPARAM>(this));
  // The handle alone is not enough: the object must also be attached to that window when creation
  // returns.
  return hwnd != nullptr && m_hWnd == hwnd;
}

void CDialog::EndDialog(INT_PTR result) {
  if (m_hWnd == nullptr) return;
  // A modal result becomes DoModal's return value; a modeless dialog is destroyed and its result
  // is dropped.
  if (m_modal)
    ::EndDialog(m_hWnd, result);
  else
    ::DestroyWindow(m_hWnd);
}

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(WORD id, WORD, HWND) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
  return CWnd::WindowProc(msg, wParam, lParam);
}

// The dialog manager does the default work when the procedure answers FALSE.
LRESULT CDialog::DefaultProc(UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CALLBACK CWnd::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDialog* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr && msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    if (self != nullptr) {
      self->Attach(hwnd);
      if (!self->m_modal)
        if (CWinApp* app = CWinApp::Current()) app->AddModeless(hwnd);
    }
  }
  if (self == nullptr) return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT) or after detach

  bool defaulted = false;
  const LRESULT result = self->Dispatch(msg, wParam, lParam, defaulted);
  if (msg == WM_NCDESTROY) {
    // The order matters: the list entry goes while m_modal can still be read, and self is not
    // touched after PostNcDestroy, so an override may delete the object there.
    if (!self->m_modal)
      if (CWinApp* app = CWinApp::Current()) app->RemoveModeless(hwnd);
    self->Detach();
    self->PostNcDestroy();
    return FALSE;
  }
  if (defaulted) return FALSE;
  switch (msg) {
    // These answer through the return value itself.
    case WM_INITDIALOG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return static_cast<INT_PTR>(result);
    default:
      // For other messages the dialog manager takes TRUE as handled and gives the sender the value
      // stored in DWLP_MSGRESULT.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

namespace {

// Reads the templates' little-endian words within [at, end); false past the end.
struct tagTemplateReader {
  const BYTE* base;
  std::size_t size;
  std::size_t at = 0;

  bool Word(WORD* out) {
    if (at + 2 > size) return false;
    std::memcpy(out, base + at, 2);
    at += 2;
    return true;
  }
  bool Dword(DWORD* out) {
    if (at + 4 > size) return false;
    std::memcpy(out, base + at, 4);
    at += 4;
    return true;
  }
  bool Skip(std::size_t n) {
    if (n > size - at) return false;
    at += n;
    return true;
  }
  // A NUL-ended UTF-16 text; its start.
  bool Text(const wchar_t** out) {
    const std::size_t start = at;
    for (WORD c = 1; c != 0;)
      if (!Word(&c)) return false;
    *out = reinterpret_cast<const wchar_t*>(base + start);
    return true;
  }
  // A name or an ordinal (0xFFFF and a word); an empty one gives "".
  bool NameOrOrdinal(const wchar_t** text, WORD* ordinal) {
    *ordinal = 0;
    const std::size_t start = at;
    WORD first = 0;
    if (!Word(&first)) return false;
    // For an ordinal the text points at the 0xFFFF marker itself, the form in which
    // CreateWindowExW takes an ordinal title.
    if (first == 0xFFFF) {
      if (!Word(ordinal)) return false;
      *text = reinterpret_cast<const wchar_t*>(base + start);
      return true;
    }
    at = start;
    return Text(text);
  }
  // Rounds up to a multiple of 4: 33 to 35 become 36, and 36 stays.
  void Align() { at = (at + 3) & ~std::size_t(3); }
};

const wchar_t* PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return nullptr;
  }
}

}  // namespace

bool CDialog::ReadTemplate(const BYTE* data, std::size_t size, std::size_t* headSize,
                           std::vector<tagTemplateControl>* controls, std::vector<std::size_t>* ends) {
  controls->clear();
  ends->clear();
  // Align rounds offsets, not addresses, so the data itself must start on a DWORD boundary.
  if (data == nullptr || (reinterpret_cast<UINT_PTR>(data) & 3) != 0) return false;
  tagTemplateReader r{data, size};
  WORD version = 0, signature = 0, count = 0, ordinal = 0;
  DWORD helpId = 0, exStyle = 0, style = 0;
  const wchar_t* text = nullptr;
  // Only extended templates are read; the plain DLGTEMPLATE form is refused, and CreateInSteps
  // then falls back to Create.
  if (!r.Word(&version) || !r.Word(&signature) || version != 1 || signature != 0xFFFF) return false;
  if (!r.Dword(&helpId) || !r.Dword(&exStyle) || !r.Dword(&style) || !r.Word(&count) || !r.Skip(8)) return false;
  if (!r.NameOrOrdinal(&text, &ordinal) || !r.NameOrOrdinal(&text, &ordinal) || !r.Text(&text)) return false;
  if (style & DS_SETFONT) {
    WORD points = 0, weight = 0;
    if (!r.Word(&points) || !r.Word(&weight) || !r.Skip(2) || !r.Text(&text)) return false;
  }
  r.Align();
  *headSize = r.at;
  for (WORD i = 0; i < count; ++i) {
    tagTemplateControl c{};
    WORD place[4] = {}, extra = 0, classOrdinal = 0, titleOrdinal = 0;
    if (!r.Dword(&helpId) || !r.Dword(&c.exStyle) || !r.Dword(&c.style)) return false;
    for (WORD& w : place)
      if (!r.Word(&w)) return false;
    c.x = short(place[0]), c.y = short(place[1]), c.cx = short(place[2]), c.cy = short(place[3]);
    if (!r.Dword(&c.id) || !r.NameOrOrdinal(&c.className, &classOrdinal) || !r.NameOrOrdinal(&c.title, &titleOrdinal))
      return false;
    // An ordinal class is replaced by its name, which MakeNextControl passes to CreateWindowExW;
    // an unknown ordinal fails the whole read.
    if (classOrdinal != 0 && (c.className = PredefinedClass(classOrdinal)) == nullptr) return false;
    if (!r.Word(&extra)) return false;
    c.data = extra > 0 ? data + r.at : nullptr;
    if (!r.Skip(extra)) return false;
    // Taken before Align, so the end leaves out padding that the last control may lack.
    ends->push_back(r.at);
    controls->push_back(c);
    r.Align();
  }
  return true;
}

// The first `count` controls are made with the window, the rest wait for MakeNextControl. An
// unreadable template, or a count that covers all the controls, goes to Create with nothing left
// to make later.
bool CDialog::CreateInSteps(HWND parent, std::size_t count) {
  if (m_hWnd != nullptr) return false;
  m_later.clear();
  m_nextLater = 0;
  const HINSTANCE instance = TemplateInstance();
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(m_templateId), MAKEINTRESOURCEW(5));  // RT_DIALOG
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  const BYTE* data = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  std::size_t headSize = 0;
  std::vector<tagTemplateControl> controls;
  std::vector<std::size_t> ends;
  if (data == nullptr || !ReadTemplate(data, SizeofResource(instance, found), &headSize, &controls, &ends) ||
      count >= controls.size())
    return Create(parent);
  // The head and the first controls, with their count; kept in DWORDs for the template's alignment.
  const std::size_t bytes = count == 0 ? headSize : ends[count - 1];
  std::vector<DWORD> head((bytes + 3) / 4);
  std::memcpy(head.data(), data, bytes);
  const WORD kept = WORD(count);
  // Offset 16 is the control count: two words and three DWORDs, 2 * 2 + 3 * 4 bytes, stand before
  // it. With the full number left in, the dialog manager would read past the copy.
  std::memcpy(reinterpret_cast<BYTE*>(head.data()) + 16, &kept, sizeof(kept));
  // Filled before creation, so OnInitDialog can already call MakeNextControl. The entries point
  // into the resource, not into head, so they stay valid after this returns for as long as the
  // module is loaded.
  m_later.assign(controls.begin() + std::ptrdiff_t(count), controls.end());
  m_modal = false;
  HWND hwnd = CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(head.data()), parent,
                                         &CWnd::StaticDialogProc, reinterpret_cast<LPARAM>(this));
  if (hwnd == nullptr || m_hWnd != hwnd) {
    m_later.clear();
    return false;
  }
  return true;
}

HWND CDialog::MakeNextControl() {
  if (m_hWnd == nullptr || m_nextLater >= m_later.size()) return nullptr;
  // Moves on before the creation, so a control that fails is not tried again; null means either
  // that or none left.
  const tagTemplateControl& c = m_later[m_nextLater++];
  // Edges are mapped, not sizes: x 10 and cx 40 go in as 10 and 50, and the width is their mapped
  // difference.
  RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
  ::MapDialogRect(m_hWnd, &r);
  // As the dialog manager does: a bordered control gets the sunken edge instead.
  DWORD style = c.style | WS_CHILD, exStyle = c.exStyle | WS_EX_NOPARENTNOTIFY;
  if (style & WS_BORDER) {
    style &= ~DWORD(WS_BORDER);
    exStyle |= WS_EX_CLIENTEDGE;
  }
  HWND control = ::CreateWindowExW(exStyle, c.className, c.title, style, r.left,
                                   r.top, r.right - r.left, r.bottom - r.top, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), TemplateInstance(),
                                   const_cast<void*>(c.data));
  if (control == nullptr) return nullptr;
  // The dialog manager gives its font only to controls it makes itself; one added later would show
  // the system font.
  if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The dialog manager finds a default button only among its own controls, so a late one has to be
  // announced for Enter to press it.
  if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ::SendMessageW(m_hWnd, DM_SETDEFID, c.id, 0);
  return control;
}
