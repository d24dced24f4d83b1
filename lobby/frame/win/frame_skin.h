// The main frame's pictures from its skin record: the sixteen border and panel pictures (the
// frame border and the left panel border among them) with the border widths the layout uses.
// A picture that does not load leaves the plain look's widths, so the frame never goes blank.
#pragma once

#include <windows.h>

#include "lobby/frame/frame_layout.h"
#include "platform/components/component_interfaces.h"
#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_image.h"

// Widths of the plain frame, drawn without pictures.
constexpr tagEncircleInfo kPlainFrameBorder{100, 8, 6, 6};
constexpr int kPlainPanelTop = 4, kPlainPanelBottom = 4;

class CFrameSkin {
 public:
  // Loads the pictures of `record` from `module`; a null module loads none.
  void LoadFrameSkin(HINSTANCE module, const tagFrameSkin& record);

  bool HasFrameBorder() const { return m_hasFrame; }
  bool HasPanelBorder() const { return m_hasPanel; }
  const tagEncircleImage& FrameBorder() const { return m_frame; }
  const tagEncircleImage& PanelBorder() const { return m_panel; }
  const tagEncircleInfo& FrameInfo() const { return m_frameInfo; }
  const tagEncircleInfo& PanelInfo() const { return m_panelInfo; }
  const CSkinImage& Picture(int entry) const;
  // Resource id of entry `entry` of the record last loaded; 0 outside the record.
  UINT PictureId(int entry) const;
  HINSTANCE Module() const { return m_module; }

  // The layout's border widths (the plain ones where a picture is missing).
  void FillMetrics(tagFrameMetrics& metrics) const;

 private:
  HINSTANCE m_module = nullptr;
  tagFrameSkin m_record{};
  CSkinImage m_pictures[FRAME_SKIN_BORDER_PICTURES];
  tagEncircleImage m_frame;
  tagEncircleImage m_panel;
  tagEncircleInfo m_frameInfo = kPlainFrameBorder;
  tagEncircleInfo m_panelInfo{kPlainPanelTop, kPlainPanelBottom, 0, 0};
  bool m_hasFrame = false;
  bool m_hasPanel = false;
};
