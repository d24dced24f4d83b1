// The parts of the lobby's process-wide context that need no window: the own user block, the
// portal address, the machine serial's layout, the download order and the boss key's modifiers.
#pragma once

#include <cstddef>

#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_records.h"
#include "platform/components/component_interfaces.h"
#include "wire/types.h"

namespace lobby {

constexpr DWORD LOBBY_VERSION = 0x00170001;

// What the machine tells about itself; Win32 reads NetBIOS and the volumes, tests give fakes.
class IMachineFacts {
 public:
  virtual ~IMachineFacts() = default;
  // (minor << 16) | major of the running Windows.
  virtual DWORD WindowsVersion() = 0;
  // Appends adapter addresses (6 bytes each, cut at `capacity`); returns the bytes written.
  virtual WORD ReadAdapterAddresses(BYTE* out, WORD capacity) = 0;
  // Volume serial of "C:\", "D:\" or "E:\" (drive 0, 1, 2); 0 when the drive is missing.
  virtual DWORD VolumeSerial(int drive) = 0;
};

// The version word, up to 12 adapter bytes, and volume serials in the DWORD slots left free.
void ComposeMachineSerial(IMachineFacts& facts, tagMachineSerial* serial);

// The own user's block, filled by the logon grant.
using tagOwnUser = tagOwnUserBlock;

// The transfer service's order (tagFetchOrder) for a game client or the lobby itself.
// `site` is the service site's address (a build setting), `workFolder` ends with a separator.
void BuildFetchOrder(const char* name, WORD kindId, const char* workFolder, const char* site,
                     tagFetchOrder* order);

// The hot-key control's code: low byte the key; high byte shift 0x01, control 0x02, alt 0x04,
// extended 0x08 (ignored). Returns the system's MOD_ flags (alt 0x1, control 0x2, shift 0x4).
struct tagHotKey {
  unsigned modifiers;
  unsigned key;
};
tagHotKey HotKeyFromControlCode(WORD code);

// At most 31 characters of the portal's address are kept, cut on a character boundary.
void StorePortalAddress(char (&field)[32], const char* address);

// The folder of the program file with its trailing separator: the module path without the
// program's own file name.
void WorkFolderFromModulePath(const char* modulePath, char (&folder)[260]);

}  // namespace lobby
