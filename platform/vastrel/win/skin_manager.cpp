/*
 * Forwards the controls' skin lookups to one process-wide provider pointer, which is not owned:
 * the provider must stay alive until UnloadCaskel, or a successful LoadCaskel, replaces it.
 */
#include "platform/vastrel/win/skin_manager.h"

#include "platform/winui/gdi.h"

namespace {
ISkinProvider* g_provider = nullptr;
}

bool CCaskelManager::LoadCaskel(ISkinProvider* provider) {
  if (provider == nullptr || provider->GetResourceModule() == nullptr) return false;
  g_provider = provider;
  return true;
}

void CCaskelManager::UnloadCaskel() { g_provider = nullptr; }

ISkinProvider* CCaskelManager::GetProvider() { return g_provider; }

HINSTANCE CCaskelManager::GetResourceModule() { return g_provider ? g_provider->GetResourceModule() : nullptr; }

DWORD CCaskelManager::GetPictureId(DWORD recordBase, int entry) {
  if (g_provider == nullptr || entry < 0) return 0;
  const int skin = g_provider->GetSkinIndex();
  // The index is checked before it enters a resource id; 0 stands for "no picture" and is what
  // callers test for.
  if (skin < 0 || skin >= SKIN_COUNT) return 0;
  return SkinResourceId(skin, recordBase, entry);
}

COLORREF CCaskelManager::GetColour(int index, COLORREF fallback) {
  return g_provider ? g_provider->GetColour(index) : fallback;
}

HFONT CCaskelManager::GetDefaultFont() {
  // Tried once: if the creation fails, later calls keep returning the stock font.
  static CFont font = CreateFontByName("宋体", -12);
  return font ? font.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
