/*
 * Loads a skin record's pictures and keeps border widths that are valid with or without them. Each
 * border is loaded and measured together, and a failure in either step brings in the plain widths.
 */
#include "lobby/frame/win/frame_skin.h"

namespace {

// A border picture is only usable with a key-coloured inside that leaves room for the page.
bool LoadBorder(HINSTANCE module, UINT id, tagEncircleImage& image, tagEncircleInfo& info) {
  image.ImageFrame.Destroy();
  if (module == nullptr || id == 0 || !image.ImageFrame.LoadFromResource(module, id)) return false;
  if (!CSkinAide::GetEncircleInfo(image.ImageFrame, info)) {
    // Dropped, so that a false return goes with an empty image.
    image.ImageFrame.Destroy();
    return false;
  }
  return true;
}

}  // namespace

void CFrameSkin::LoadFrameSkin(HINSTANCE module, const tagFrameSkin& record) {
  m_module = module;
  m_record = record;
  for (int i = 0; i < FRAME_SKIN_BORDER_PICTURES; ++i) {
    m_pictures[i].Destroy();
    if (module != nullptr && record.dwResource[i] != 0) m_pictures[i].LoadFromResource(module, record.dwResource[i]);
  }
  tagEncircleInfo info{};
  m_hasFrame = LoadBorder(module, record.dwResource[FRAME_SKIN_BORDER], m_frame, info);
  // The local info is shared by both loads and counts only after a true return.
  m_frameInfo = m_hasFrame ? info : kPlainFrameBorder;
  m_hasPanel = LoadBorder(module, record.dwResource[FRAME_SKIN_PANEL_BORDER], m_panel, info);
  m_panelInfo = m_hasPanel ? info : tagEncircleInfo{kPlainPanelTop, kPlainPanelBottom, 0, 0};
}

const CSkinImage& CFrameSkin::Picture(int entry) const {
  // One shared empty image, so the returned reference stays valid for a wrong entry too.
  static const CSkinImage empty;
  return entry >= 0 && entry < FRAME_SKIN_BORDER_PICTURES ? m_pictures[entry] : empty;
}

UINT CFrameSkin::PictureId(int entry) const {
  // Covers the whole record, which also names pictures that m_pictures does not hold.
  constexpr int count = int(sizeof(m_record.dwResource) / sizeof(m_record.dwResource[0]));
  return entry >= 0 && entry < count ? UINT(m_record.dwResource[entry]) : 0;
}

void CFrameSkin::FillMetrics(tagFrameMetrics& metrics) const {
  metrics.nTop = m_frameInfo.nTBorder;
  metrics.nBottom = m_frameInfo.nBBorder;
  metrics.nLeft = m_frameInfo.nLBorder;
  metrics.nRight = m_frameInfo.nRBorder;
  metrics.nPanelTop = m_panelInfo.nTBorder;
  metrics.nPanelBottom = m_panelInfo.nBBorder;
}
