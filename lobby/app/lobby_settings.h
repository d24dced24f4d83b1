// The lobby's options store and the profile it lives in (HKCU\Software\PelmirantGame\Tovarin),
// with secrets sealed for the current user.
#pragma once

#include "lobby/options/global_settings.h"
#include "lobby/options/profile_store.h"
#include "lobby/options/secret_store.h"

namespace lobby {

constexpr char LOBBY_REGISTRY_KEY[] = "PelmirantGame";
constexpr char LOBBY_PROFILE_NAME[] = "Tovarin";

IProfileStore& LobbyProfile();
ISecretProtector& LobbySecrets();
CGlobalSettings& LobbySettings();

}  // namespace lobby
