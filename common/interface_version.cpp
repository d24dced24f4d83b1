/*
 * Compares versions byte by byte under masks; the lowest byte, the build, plays no part in the
 * answer.
 */
#include "common/interface_version.h"

bool CheckInterfaceVersion(DWORD requested, DWORD own) {
  const DWORD product = 0xFF000000u, major = 0x00FF0000u, minor = 0x0000FF00u;
  if ((requested & product) != (own & product)) return false;
  if ((requested & major) != (own & major)) return false;
  return (requested & minor) <= (own & minor);
}
