// The frame's game view: a child window of the frame dialog, double-buffered, that the game
// derives from to lay out and draw its table. It keeps the user and clock of each view seat
// (pushed by the frame) and offers the frame's drawing helpers: faces, the ready mark, the clock,
// and background or table pictures.
#pragma once

#include <windows.h>

#include <vector>

#include "common/component_loader.h"
#include "platform/winui/wnd.h"
#include "wire/user_records.h"

enum enImageMode { IMAGE_MODE_SPREAD = 0, IMAGE_MODE_CENTRE = 1 };

// Where a seat's gift animation plays.
struct tagFlowerPlace {
  int x;
  int y;
  int cx;
  int cy;
  int frames;
};

class CKaldrisView : public CWnd {
 public:
  // Seats a view keeps; the frame's tables have at most this many chairs in practice.
  static constexpr WORD kMaxViewSeats = 8;

  // `doubleBuffer`: draw into a back buffer and show it in one copy. `colourBits` (24 or 16) is
  // kept for the games that ask; the buffer is always compatible with the screen. No drawing
  // thread is used.
  CKaldrisView(bool doubleBuffer, int colourBits, void* drawThread = nullptr);
  ~CKaldrisView() override;

  // Creates the view as child `id` of `parent`.
  bool CreateView(HWND parent, UINT id, const RECT& rect);

  // The game's slots.
  virtual void ResetView() = 0;
  virtual void LayoutView(int cx, int cy) = 0;
  virtual void DrawTable(HDC dc, int cx, int cy) = 0;

  // Redraws (the whole view for null) without erasing.
  void UpdateGameView(const RECT* rect = nullptr);

  // The user's face at (x, y), greyed when offline; the face component draws it when it is
  // there, else a plain placard with the name's first letter.
  void DrawUllaven(HDC dc, const tagUserData* user, int x, int y, bool offline);
  // The ready mark centred on (x, y).
  void DrawUserReady(HDC dc, int x, int y);
  // The clock with its seconds centred on (x, y); the seconds are held at `max`.
  void DrawUserTimer(HDC dc, int x, int y, WORD seconds, WORD max = 99);
  // A picture over the whole view: mode 0 repeats it from the top left, mode 1 centres it.
  void DrawViewImage(HDC dc, HBITMAP bitmap, enImageMode mode);
  template <class Image>
  void DrawViewImage(HDC dc, const Image& image, enImageMode mode) {
    DrawViewImage(dc, image.GetHandle(), mode);
  }
  // The background picture repeated over the view, or plain `felt` where the picture is missing.
  void DrawViewBack(HDC dc, HBITMAP bitmap, COLORREF felt, int cx, int cy);
  template <class Image>
  void DrawViewBack(HDC dc, const Image& image, COLORREF felt, int cx, int cy) {
    DrawViewBack(dc, image.IsNull() ? nullptr : image.GetHandle(), felt, cx, cy);
  }
  void SetFlowerControlInfo(WORD viewSeat, int x, int y, int cx = 100, int cy = 100, int frames = 30);
  const tagFlowerPlace* GetFlowerPlace(WORD viewSeat) const;

  // Seats, as the frame pushes them; the user record is copied (null empties the seat).
  void SetSeatUser(WORD viewSeat, const tagUserData* user);
  void SetSeatTimer(WORD viewSeat, unsigned seconds);
  void ClearSeatsView();
  const tagUserData* GetUserInfo(WORD viewSeat) const;
  unsigned GetUserTimer(WORD viewSeat) const;

  bool IsDoubleBuffered() const { return m_doubleBuffer; }
  int ColourBits() const { return m_colourBits; }

  // Metrics the games place their seats by.
  int m_nXFace = 32;
  int m_nYFace = 32;
  int m_nXTimer = 40;
  int m_nYTimer = 40;
  int m_nXBorder = 8;
  int m_nYBorder = 8;
  // The view's size and the metrics above into a game layout's metrics record.
  template <class Metrics>
  void TakeViewMetrics(Metrics& metrics, int cx, int cy) const {
    metrics.cx = cx;
    metrics.cy = cy;
    metrics.xBorder = m_nXBorder;
    metrics.yBorder = m_nYBorder;
    metrics.xFace = m_nXFace;
    metrics.yFace = m_nYFace;
    metrics.xTimer = m_nXTimer;
    metrics.yTimer = m_nYTimer;
  }

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnSize(UINT type, int width, int height) override;
  void OnTimer(UINT_PTR id) override;

 private:
  struct tagSeat {
    tagUserData user = {};  // a copy: the frame's records move as users come and go
    bool present = false;
    unsigned seconds = 0;
    tagFlowerPlace flower = {};
    bool hasFlower = false;
  };

  bool m_doubleBuffer;
  int m_colourBits;
  tagSeat m_seats[kMaxViewSeats];
  CComponentLoader m_faces;
  bool m_facesTried = false;
};
