/*
 * Hands out one shared profile, protector and settings object, built on first use. The settings
 * construct the other two first, so these outlive them at exit.
 */
#include "lobby/app/lobby_settings.h"

#include "lobby/login/win/dpapi_protector.h"
#include "lobby/options/registry_profile_store.h"

namespace lobby {

IProfileStore& LobbyProfile() {
  static CRegistryProfileStore store(HKEY_CURRENT_USER, LOBBY_REGISTRY_KEY, LOBBY_PROFILE_NAME);
  return store;
}

ISecretProtector& LobbySecrets() {
  static CDpapiProtector protector;
  return protector;
}

CGlobalSettings& LobbySettings() {
  static CGlobalSettings settings(LobbyProfile(), LobbySecrets());
  return settings;
}

}  // namespace lobby
