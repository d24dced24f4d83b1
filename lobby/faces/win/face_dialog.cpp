/*
 * Shows the dialog in which a user picks, previews, uploads or deletes a custom face. The buttons
 * are handed to model_, which calls back through LoadPicture, WriteUpload, ShowMessage and
 * RepaintPreviews. The chosen file is loaded once into two forms: the full picture goes to the
 * model, and the stretched face_ stays here for the previews. Painting uses face_ while the model
 * has a picture and otherwise draws the user's stored face. Closing only hides the window.
 */
#include "lobby/faces/win/face_dialog.h"

#include <commdlg.h>

#include <vector>

#include "lobby/faces/win/face_dialog_ids.h"
#include "lobby/faces/win/face_picture_file.h"
#include "platform/winui/gdi.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace {

constexpr COLORREF kFaceBackground = RGB(254, 250, 221);
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 250;

// Three strokes with one corner each: grey on the outer left and top, darker just inside it, light
// along the bottom and right. That makes the area look pressed in.
void SunkenFrame(HDC dc, int left, int top, int right, int bottom) {
  auto line = [dc](COLORREF colour, int x0, int y0, int x1, int y1, int x2, int y2) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  line(RGB(128, 128, 128), left, bottom - 1, left, top, right, top);
  line(RGB(64, 64, 64), left + 1, bottom - 2, left + 1, top + 1, right - 1, top + 1);
  line(RGB(212, 208, 200), left + 1, bottom - 1, right - 1, bottom - 1, right - 1, top);
}

}  // namespace

CCustomFaceDialog::CCustomFaceDialog(CFaceQueue& faces, const tagOwnUserBlock& own, std::wstring faceFolder,
                                     HINSTANCE instance)
    : CDialog(IDD_CUSTOM_FACE, instance), model_(*this, faces, own), own_(own), folder_(std::move(faceFolder)) {}

bool CCustomFaceDialog::OnInitDialog() {
  background_ = CreateSolidBrush(kFaceBackground);
  RECT window{0, 0, kClientWidth, kClientHeight};
  // The constants give the client area, so the rectangle is grown by the borders and caption that
  // the window's actual styles bring.
  AdjustWindowRectEx(&window, DWORD(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
  SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER);
  struct Place {
    int id, x, y, cx, cy;
  };
  for (const Place& p : {Place{IDC_FACE_NOTICE, 20, 15, 290, 40}, Place{IDC_FACE_TEXT_1, 50, 182, 100, 18},
                         Place{IDC_FACE_TEXT_2, 235, 162, 60, 18}, Place{IDC_FACE_BROWSE, 40, 210, 70, 26},
                         Place{IDC_FACE_UPLOAD, 130, 210, 70, 26}, Place{IDC_FACE_DELETE, 220, 210, 70, 26}})
    SetWindowPos(GetDlgItem(p.id), nullptr, p.x, p.y, p.cx, p.cy, SWP_NOZORDER);
  UpdateFaceButtons();
  return true;
}

void CCustomFaceDialog::UpdateFaceButtons() {
  const tagFaceButtons buttons = model_.UpdateFaceButtons();
  EnableWindow(GetDlgItem(IDC_FACE_UPLOAD), buttons.upload);
  EnableWindow(GetDlgItem(IDC_FACE_DELETE), buttons.remove);
}

bool CCustomFaceDialog::ChooseFile(std::wstring& path) {
  wchar_t file[MAX_PATH] = L"";
  // The filter is a list of name and pattern pairs, each ended by a null. The literal's own
  // terminator after the last \0 gives the double null that ends the list.
  static const wchar_t kFilter[] =
      L"支持格式(*.bmp;*.jpg;*.gif;*.png)\0*.bmp; *.jpg; *.jpeg; *.jpe;*.jfif;*.gif;*.png\0所有文件 (*.*)\0*.*\0";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // Cancelling also returns false here, and path then keeps its old value.
  if (!GetOpenFileNameW(&ofn)) return false;
  path = file;
  return true;
}

bool CCustomFaceDialog::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_FACE_BROWSE: {
      std::wstring path;
      if (ChooseFile(path)) {
        // LoadPicture reads chosenPath_, so it has to be set before the model hears of the choice.
        chosenPath_ = path;
        model_.OnBrowse();
        UpdateFaceButtons();
      }
      return true;
    }
    case IDC_FACE_UPLOAD:
      model_.OnUpload();
      return true;
    case IDC_FACE_DELETE:
      model_.OnDelete();
      UpdateFaceButtons();
      return true;
    default:
      return CDialog::OnCommand(id, code, control);
  }
}

// The stretched face is dropped and the window is hidden, not destroyed, so the dialog can be
// shown again.
void CCustomFaceDialog::OnCancel() {
  model_.OnClose();
  face_ = tagFacePicture{};
  ShowWindow(SW_HIDE);
}

int CCustomFaceDialog::ShowMessage(const char* text, const char* caption, unsigned style) {
  return winui::ShowMessageBox(m_hWnd, text, caption, style);
}

// Works on local pictures and hands them over only when loading and stretching have both
// succeeded, so a bad file leaves the preview and the caller's picture as they were.
bool CCustomFaceDialog::LoadPicture(tagFacePicture& picture) {
  tagFacePicture loaded;
  tagFacePicture face;
  if (chosenPath_.empty() || !LoadFacePictureFile(chosenPath_.c_str(), loaded) || !StretchFacePicture(loaded, face))
    return false;
  face_ = std::move(face);
  picture = std::move(loaded);
  return true;
}

bool CCustomFaceDialog::WriteUpload(const tagFacePicture& picture) {
  // The result is not checked: the call also fails when the folder already exists, and a folder
  // that is really missing shows in the write that follows.
  CreateDirectoryW(folder_.c_str(), nullptr);
  return WriteFaceUpload(picture, (folder_ + L"\\MyFace.png").c_str());
}

void CCustomFaceDialog::RepaintPreviews() {
  // Without a picture in the model the old preview must go too, or its pixels would be kept for
  // nothing.
  if (!model_.HasPicture()) face_ = tagFacePicture{};
  Invalidate(true);
}

// Draws nothing until face_ holds a stretched face; after a reset it is empty and fails the size
// check.
void CCustomFaceDialog::DrawPreview(HDC dc, const tagFacePreview& at) const {
  if (face_.width != kFaceSide || face_.height != kFaceSide) return;
  // Bottom-up 24-bit rows, padded to four bytes (300 already is).
  const std::vector<std::uint8_t> bitmap = BuildFaceBitmap(face_);
  if (bitmap.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kFaceSide;
  info.bmiHeader.biHeight = kFaceSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int oldMode = SetStretchBltMode(dc, HALFTONE);
  // HALFTONE averages pixels when shrinking, and Windows asks for the brush origin to be set again
  // after choosing it.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  // The pixels start 54 bytes in, behind the 14-byte file head and the 40-byte info head, since
  // info already describes them.
  StretchDIBits(dc, at.x, at.y, at.side, at.side, 0, 0, kFaceSide, kFaceSide, bitmap.data() + 54, &info,
                DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
}

void CCustomFaceDialog::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, background_ != nullptr ? background_ : HBRUSH(GetStockObject(WHITE_BRUSH)));
  // RoundRect fills its inside with the current brush; the null brush leaves just the outline on
  // the background.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, client.left + 4, client.top + 4, client.right - 4, client.bottom - 4, 8, 8);
  SelectObject(dc, oldBrush);
  // The large frame below is 104 pixels wide and high: the 100-pixel face and two pixels of border
  // on each side.
  SunkenFrame(dc, 233, 103, 287, 157);
  SunkenFrame(dc, 48, 73, 152, 177);
  // A newly chosen picture takes precedence. Otherwise the stored face is drawn, which needs a
  // face drawer, a user number and a version other than 0.
  if (model_.HasPicture()) {
    DrawPreview(dc, kFaceSmallPreview);
    DrawPreview(dc, kFaceLargePreview);
  } else if (faces_ != nullptr && own_.dwUserID != 0 && own_.dwCustomFaceVer != 0) {
    faces_->DrawUserFace(dc, kFaceSmallPreview.x, kFaceSmallPreview.y, own_.wFaceID, own_.dwUserID,
                         own_.dwCustomFaceVer, 0);
    faces_->DrawCustomFace(dc, kFaceLargePreview.x, kFaceLargePreview.y, own_.dwUserID, own_.dwCustomFaceVer,
                           kFaceSide, kFaceSide);
  }
}

LRESULT CCustomFaceDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_FACE_NOTICE) SetTextColor(dc, RGB(0, 0, 255));
      // Windows paints the control's background with the returned brush, so the brush must live as
      // long as the window does.
      return reinterpret_cast<LRESULT>(background_);
    }
    case WM_DESTROY:
      if (background_ != nullptr) DeleteObject(background_);
      // Cleared so that the brush is not deleted twice and a later paint falls back to white.
      background_ = nullptr;
      break;
    default:
      break;
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}
