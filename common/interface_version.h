// Interface versions: product, major, minor, build bytes, highest first. A request is served when
// product and major are equal and the requested minor is not above the implementation's.
#pragma once

#include "wire/types.h"

constexpr DWORD VER_INTERFACE_DEFAULT = 0x08010100;
constexpr DWORD VER_FRIEND_DIRECTORY = 0x08020100;
constexpr DWORD VER_ROOM_PAGE = 0x08020100;
constexpr DWORD VER_TRANSFER_SERVICE = 0x08030100;
constexpr DWORD VER_GAME_KERNEL = 0x08050100;

constexpr bool CheckInterfaceVersion(DWORD requested, DWORD own) {
  const DWORD product = 0xFF000000u, major = 0x00FF0000u, minor = 0x0000FF00u;
  if ((requested & product) != (own & product)) return false;
  if ((requested & major) != (own & major)) return false;
  return (requested & minor) <= (own & minor);
}
