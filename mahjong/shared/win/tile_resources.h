// The one set of tile pictures a table draws from, loaded once from the program's resources and
// shared by every tile control and the end-score panel; it paints the controls' draw lists.
#pragma once

#include <windows.h>

#include "mahjong/shared/table_images.h"
#include "platform/vastrel/win/skin_image.h"

class CTileResources {
 public:
  explicit CTileResources(mahjong::enRuleSet program = mahjong::RULES_KESTOVA) : m_program(program) {}
  virtual ~CTileResources() = default;

  // Every picture of the program's set from `module`. A missing one stays empty and draws
  // nothing; the count of pictures loaded is returned.
  int LoadAll(HINSTANCE module);
  const CPngImage& Image(mahjong::enTableImage image) const { return m_images[image < mahjong::IMG_COUNT ? image : 0]; }
  mahjong::enRuleSet Program() const { return m_program; }

  // One face of a sheet, or one arrow, or a whole picture; nothing for a cell the picture lacks.
  bool DrawOp(HDC dc, const mahjong::tagDrawOp& op) const;
  void Draw(HDC dc, const mahjong::DrawList& list) const;
  // A tile of a face sheet, its shadow first when asked; a marker byte draws nothing.
  bool DrawTile(HDC dc, mahjong::enTableImage sheet, BYTE tile, int x, int y, bool withShadow) const;

 private:
  mahjong::enRuleSet m_program;
  CPngImage m_images[mahjong::IMG_COUNT];
};
