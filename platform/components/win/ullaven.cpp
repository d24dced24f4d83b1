// Face images: the built-in faces are drawn from their index; custom faces fall back to the
// built-in face until the custom face files are kept by the lobby.
#include <windows.h>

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
  BOOL COMPONENT_CALL DrawUserFace(HDC dc, int x, int y, WORD faceId, DWORD, DWORD, int) override {
    if (dc == nullptr) return FALSE;
    DrawFace(dc, x, y, FACE_SIZE, FACE_SIZE, WORD(faceId % kFaceCount));
    return TRUE;
  }
  BOOL COMPONENT_CALL DrawCustomFace(HDC dc, int x, int y, DWORD userId, DWORD, int width, int height) override {
    if (dc == nullptr || width <= 0 || height <= 0) return FALSE;
    DrawFace(dc, x, y, width, height, WORD(userId % kFaceCount));
    return TRUE;
  }
};

}  // namespace

COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateUllavenRes, {
  CFaceResource* face = new CFaceResource;
  void* p = face->QueryInterface(iid, version);
  if (p == nullptr) face->Release();
  return p;
})
