// Face images: the built-in faces are drawn from their index; a custom face is the lobby's file
// "CustomFace\<user>_<version>.png" beside the program, drawn stretched (halftone).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <list>
#include <memory>
#include <string>

#include "platform/components/component_interfaces.h"

namespace {

constexpr int kFaceCount = 100;

COLORREF FaceColour(WORD faceId) {
  static const COLORREF palette[] = {RGB(238, 120, 80),  RGB(90, 160, 230), RGB(120, 200, 120), RGB(230, 190, 70),
                                     RGB(180, 120, 220), RGB(240, 150, 180), RGB(90, 200, 200),  RGB(200, 200, 200)};
  return palette[faceId % (sizeof(palette) / sizeof(palette[0]))];
}

void DrawFace(HDC dc, int x, int y, int w, int h, WORD faceId) {
  HBRUSH back = CreateSolidBrush(FaceColour(faceId));
  RECT r{x, y, x + w, y + h};
  FillRect(dc, &r, back);
  DeleteObject(back);
  // A simple face: head, eyes and a mouth whose shape follows the index.
  HBRUSH skin = CreateSolidBrush(RGB(255, 224, 189));
  HGDIOBJ oldBrush = SelectObject(dc, skin);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, x + w / 8, y + h / 8, x + w - w / 8, y + h - h / 8);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, x + w * 3 / 8 - 2, y + h * 3 / 8 - 2, x + w * 3 / 8 + 2, y + h * 3 / 8 + 2);
  Ellipse(dc, x + w * 5 / 8 - 2, y + h * 3 / 8 - 2, x + w * 5 / 8 + 2, y + h * 3 / 8 + 2);
  const int mouthY = y + h * 5 / 8 + (faceId % 3) - 1;
  MoveToEx(dc, x + w * 3 / 8, mouthY, nullptr);
  LineTo(dc, x + w * 5 / 8, mouthY);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(skin);
}

// A face file larger than this is not read: faces are uploaded below it.
constexpr DWORD kFaceFileMax = 256 * 1024;
constexpr std::size_t kKeptFaces = 64;

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n < MAX_PATH ? n : 0);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Decoded custom faces, newest first, as 32-bit bitmaps; a file that does not load is kept as
// empty so it is not read again on every paint.
class CCustomFaces {
 public:
  ~CCustomFaces() {
    faces_.clear();
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
  }

  // True when the face was drawn.
  bool Draw(HDC dc, int x, int y, int width, int height, DWORD userId, DWORD version) {
    const tagFace* face = Find(userId, version);
    if (face == nullptr || face->bitmap == nullptr) return false;
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return false;
    HGDIOBJ old = SelectObject(memory, face->bitmap);
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    POINT origin;
    SetBrushOrgEx(dc, 0, 0, &origin);
    const BOOL ok = StretchBlt(dc, x, y, width, height, memory, 0, 0, face->width, face->height, SRCCOPY);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
    SelectObject(memory, old);
    DeleteDC(memory);
    return ok != FALSE;
  }

 private:
  struct tagFace {
    DWORD userId = 0, version = 0;
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    FILETIME written{};
    ~tagFace() {
      if (bitmap != nullptr) DeleteObject(bitmap);
    }
  };

  const tagFace* Find(DWORD userId, DWORD version) {
    wchar_t name[64];
    std::swprintf(name, 64, L"CustomFace\\%lu_%lu.png", static_cast<unsigned long>(userId),
                  static_cast<unsigned long>(version));
    const std::wstring path = ProgramFolder() + name;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const bool present = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
                         (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    for (auto it = faces_.begin(); it != faces_.end(); ++it) {
      if ((*it)->userId != userId || (*it)->version != version) continue;
      // A file written again since (a fetch after a failed one) is read again.
      if (present == ((*it)->bitmap != nullptr) && CompareFileTime(&(*it)->written, &data.ftLastWriteTime) == 0) {
        faces_.splice(faces_.begin(), faces_, it);
        return faces_.front().get();
      }
      faces_.erase(it);
      break;
    }
    if (!present) return nullptr;
    auto face = std::make_unique<tagFace>();
    face->userId = userId;
    face->version = version;
    face->written = data.ftLastWriteTime;
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow > 0 && data.nFileSizeLow <= kFaceFileMax) Load(path, *face);
    faces_.push_front(std::move(face));
    if (faces_.size() > kKeptFaces) faces_.pop_back();
    return faces_.front().get();
  }

  void Load(const std::wstring& path, tagFace& face) {
    if (token_ == 0) {
      Gdiplus::GdiplusStartupInput input;
      if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
        token_ = 0;
        return;
      }
    }
    Gdiplus::Bitmap picture(path.c_str());
    if (picture.GetLastStatus() != Gdiplus::Ok) return;
    const int w = int(picture.GetWidth()), h = int(picture.GetHeight());
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return;
    HBITMAP bitmap = nullptr;
    // Transparent parts show white, as on the face dialog.
    if (picture.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &bitmap) != Gdiplus::Ok) return;
    face.bitmap = bitmap;
    face.width = w;
    face.height = h;
  }

  ULONG_PTR token_ = 0;
  std::list<std::unique_ptr<tagFace>> faces_;
};

class CFaceResource final : public IFaceResource {
 public:
  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_IFaceResource, VER_INTERFACE_DEFAULT)) return static_cast<IFaceResource*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  int COMPONENT_CALL GetFaceCount(int, int, int) override { return kFaceCount; }
  int COMPONENT_CALL GetFaceWidth() override { return FACE_SIZE; }
  int COMPONENT_CALL GetFaceHeight() override { return FACE_SIZE; }
  // The user's custom face when one of that version is kept, else the built-in face.
  BOOL COMPONENT_CALL DrawUserFace(HDC dc, int x, int y, WORD faceId, DWORD userId, DWORD customVersion,
                                   int) override {
    if (dc == nullptr) return FALSE;
    if (customVersion != 0 && userId != 0 && custom_.Draw(dc, x, y, FACE_SIZE, FACE_SIZE, userId, customVersion))
      return TRUE;
    DrawFace(dc, x, y, FACE_SIZE, FACE_SIZE, WORD(faceId % kFaceCount));
    return TRUE;
  }
  // FALSE when the custom face file is not there, so the caller draws its default face.
  BOOL COMPONENT_CALL DrawCustomFace(HDC dc, int x, int y, DWORD userId, DWORD version, int width,
                                     int height) override {
    if (dc == nullptr || width <= 0 || height <= 0 || width > 1024 || height > 1024 || version == 0) return FALSE;
    return custom_.Draw(dc, x, y, width, height, userId, version) ? TRUE : FALSE;
  }

 private:
  CCustomFaces custom_;
};

}  // namespace

COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateUllavenRes, {
  CFaceResource* face = new CFaceResource;
  void* p = face->QueryInterface(iid, version);
  if (p == nullptr) face->Release();
  return p;
})
