/*
 * Fills the fixed-size records and derives the small values the lobby context hands out. The
 * functions keep no state: results go to the caller's memory or the return value, and machine
 * facts come in through an interface.
 */
#include "lobby/app/lobby_context_core.h"

#include <cstdio>
#include <cstring>

#include "common/gbk_field.h"

namespace lobby {

void ComposeMachineSerial(IMachineFacts& facts, tagMachineSerial* serial) {
  std::memset(serial, 0, sizeof(*serial));
  serial->dwSystemVersion = facts.WindowsVersion();
  WORD written = facts.ReadAdapterAddresses(serial->cbSerial, sizeof(serial->cbSerial));
  if (written > sizeof(serial->cbSerial)) written = sizeof(serial->cbSerial);
  // More than 8 bytes reach into the last DWORD slot, which leaves none free for a volume serial.
  if (written > 8) return;
  // Volume serials go into the DWORD slots behind the adapter bytes, C: first.
  const int firstFree = (written + 3) / 4;
  // Six address bytes give (6 + 3) / 4 = 2, so only slot 2 is filled, with drive C:; no address
  // gives 0 and all three drives are used.
  for (int slot = firstFree, drive = 0; slot < 3; ++slot, ++drive) {
    const DWORD volume = facts.VolumeSerial(drive);
    std::memcpy(serial->cbSerial + slot * 4, &volume, sizeof(volume));
  }
}

void BuildFetchOrder(const char* name, WORD kindId, const char* workFolder, const char* site,
                     tagFetchOrder* order) {
  std::memset(order, 0, sizeof(*order));
  order->cbFlag = 1;
  gbk::CopyToField(order->szName, name);
  char text[600];
  std::snprintf(text, sizeof(text), "%s.EXE", name);
  gbk::CopyToField(order->szFile, text);
  std::snprintf(text, sizeof(text), "%s\\DazoZaru", workFolder);
  gbk::CopyToField(order->szFolder, text);
  std::snprintf(text, sizeof(text), "%s/Download.asp?KindID=%ld&LocalVersion=0&VorleenVersion=%ld", site,
                long(kindId), long(LOBBY_VERSION));
  gbk::CopyToField(order->szAddress, text);
}

tagHotKey HotKeyFromControlCode(WORD code) {
  const unsigned flags = code >> 8;
  // The control and the system number shift and alt differently, so each flag is mapped: 0x0541
  // gives modifiers 0x5 and key 0x41.
  tagHotKey key{0, code & 0xFFu};
  if (flags & 0x01) key.modifiers |= 0x4;  // shift
  if (flags & 0x02) key.modifiers |= 0x2;  // control
  if (flags & 0x04) key.modifiers |= 0x1;  // alt
  return key;
}

void StorePortalAddress(char (&field)[32], const char* address) { gbk::CopyToField(field, address); }

void WorkFolderFromModulePath(const char* modulePath, char (&folder)[260]) {
  const char* slash = nullptr;
  for (const char* p = modulePath; *p; ++p)
    if (*p == '\\' || *p == '/') slash = p;
  std::size_t n = slash ? std::size_t(slash - modulePath + 1) : 0;
  // A folder that does not fit becomes empty; cutting it would name a different folder.
  if (n >= sizeof(folder)) n = 0;
  std::memcpy(folder, modulePath, n);
  folder[n] = '\0';
}

}  // namespace lobby
