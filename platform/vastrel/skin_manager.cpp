/*
 * Keeps one provider pointer for all callers without owning it; a provider that is refused leaves
 * the earlier one in place.
 */
#include "platform/vastrel/skin_manager.h"

namespace {
ISkinProvider* g_provider = nullptr;
}

bool CCaskelManager::LoadCaskel(ISkinProvider* provider) {
  if (provider == nullptr || provider->GetResourceModule() == nullptr) return false;
  g_provider = provider;
  return true;
}

ISkinProvider* CCaskelManager::GetProvider() { return g_provider; }

HINSTANCE CCaskelManager::GetResourceModule() { return g_provider ? g_provider->GetResourceModule() : nullptr; }
