/*
 * Loads one rule set's table pictures from a module's resources and paints draw lists with them.
 * LoadAll has to run before drawing, since DrawOp refuses an image that is still empty. DrawTile
 * builds a short list and gives it to Draw, which paints in list order, so later ops cover earlier
 * ones.
 */
#include "mahjong/shared/win/tile_resources.h"

using namespace mahjong;

int CTileResources::LoadAll(HINSTANCE module) {
  int loaded = 0;
  for (int i = 0; i < IMG_COUNT; ++i) {
    const tagTableImageInfo& info = TableImageInfo(m_program, enTableImage(i));
    // Emptied before the skip below, so a repeated LoadAll keeps no picture from the previous
    // module.
    m_images[i].DestroyImage();
    if (m_program == RULES_BORTELAN && !info.bortelan) continue;
    if (m_images[i].LoadImage(module, info.name)) ++loaded;
  }
  return loaded;
}

bool CTileResources::DrawOp(HDC dc, const tagDrawOp& op) const {
  if (op.image >= IMG_COUNT) return false;
  const CPngImage& image = m_images[op.image];
  if (image.IsNull()) return false;
  if (op.cell == kWholeImage) return image.DrawImage(dc, op.x, op.y);
  const tagTableImageInfo& info = TableImageInfo(m_program, enTableImage(op.image));
  // The cell width comes from the picture itself, as the sheets are read.
  const int w = image.GetWidth() / info.cells;
  if (op.cell >= info.cells || w <= 0) return false;
  // Cells lie side by side: in a 400-pixel sheet of 10 cells, cell 3 starts at x = 120.
  return image.DrawImage(dc, op.x, op.y, w, image.GetHeight(), op.cell * w, 0);
}

void CTileResources::Draw(HDC dc, const DrawList& list) const {
  for (const tagDrawOp& op : list) DrawOp(dc, op);
}

bool CTileResources::DrawTile(HDC dc, enTableImage sheet, BYTE tile, int x, int y, bool withShadow) const {
  DrawList list;
  AddTile(list, sheet, tile, x, y, withShadow);
  if (list.empty()) return false;
  Draw(dc, list);
  return true;
}
