/*
 * Checks the window-free context helpers with fixed inputs. A scripted machine replaces adapters
 * and drives, so the serial's layout can be compared byte by byte on whatever computer runs the
 * tests.
 */
#include "lobby/app/lobby_context_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace lobby;

namespace {

// Hands out the scripted addresses one after another, cut at the capacity, and records each drive
// asked for, so a test can show that a volume was not read.
class CFakeMachine final : public IMachineFacts {
 public:
  std::vector<std::vector<BYTE>> adapters;
  // Each drive has its own value, so a slot's content tells which drive filled it.
  DWORD volumes[3] = {0xC0C0C0C0, 0xD0D0D0D0, 0xE0E0E0E0};
  std::vector<int> volumesRead;
  DWORD WindowsVersion() override { return (1u << 16) | 6u; }
  WORD ReadAdapterAddresses(BYTE* out, WORD capacity) override {
    WORD written = 0;
    for (const auto& a : adapters) {
      // An entry in adapters must hold at least the n bytes copied here, normally six.
      WORD n = WORD(std::min<std::size_t>(6, capacity - written));
      std::memcpy(out + written, a.data(), n);
      written = WORD(written + n);
      if (written == capacity) break;
    }
    return written;
  }
  DWORD VolumeSerial(int drive) override {
    volumesRead.push_back(drive);
    return volumes[drive];
  }
};

// Reads a slot by copying its bytes, the way the serial was written, so the comparison does not
// depend on alignment.
DWORD Slot(const tagMachineSerial& s, int i) {
  DWORD v;
  std::memcpy(&v, s.cbSerial + i * 4, 4);
  return v;
}

}  // namespace

TEST(MachineSerial, NoAdapterTakesThreeVolumes) {
  CFakeMachine m;
  tagMachineSerial s;
  ComposeMachineSerial(m, &s);
  EXPECT_EQ(s.dwSystemVersion, 0x00010006u);
  EXPECT_EQ(Slot(s, 0), 0xC0C0C0C0u);
  EXPECT_EQ(Slot(s, 1), 0xD0D0D0D0u);
  EXPECT_EQ(Slot(s, 2), 0xE0E0E0E0u);
}

TEST(MachineSerial, OneAdapterThenDriveCInLastSlot) {
  CFakeMachine m;
  m.adapters = {{1, 2, 3, 4, 5, 6}};
  tagMachineSerial s;
  ComposeMachineSerial(m, &s);
  // Bytes 6 and 7 belong to a slot the address fills only in part; they stay zero and take no
  // volume bytes.
  const BYTE expect[8] = {1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(0, std::memcmp(s.cbSerial, expect, 8));
  EXPECT_EQ(Slot(s, 2), 0xC0C0C0C0u);
  EXPECT_EQ(m.volumesRead, std::vector<int>({0}));
}

TEST(MachineSerial, TwoAdaptersFillItAndNoVolumeIsRead) {
  CFakeMachine m;
  // Two addresses of 6 bytes fill the 12, so the third must leave no trace.
  m.adapters = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}};
  tagMachineSerial s;
  ComposeMachineSerial(m, &s);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.cbSerial[i], i + 1);
  EXPECT_TRUE(m.volumesRead.empty());
}

TEST(MachineSerial, MissingDriveLeavesZero) {
  CFakeMachine m;
  // A missing drive still uses up its slot: E: stays in slot 2 and does not move up into slot 1.
  m.volumes[1] = 0;
  tagMachineSerial s;
  ComposeMachineSerial(m, &s);
  EXPECT_EQ(Slot(s, 1), 0u);
  EXPECT_EQ(Slot(s, 2), 0xE0E0E0E0u);
}

TEST(FetchOrder, KindIdIsSixteenBitsAndFieldsFollowTheFormats) {
  tagFetchOrder order;
  // 65537 is 0x10001, so the cast keeps 1, which appears as KindID=1. The version 0x00170001
  // prints as 1507329 in decimal.
  BuildFetchOrder("Dove", WORD(65537), "C:\\Game\\", "http://site.example", &order);
  EXPECT_EQ(order.cbFlag, 1);
  EXPECT_STREQ(order.szName, "Dove");
  EXPECT_STREQ(order.szFile, "Dove.EXE");
  EXPECT_STREQ(order.szFolder, "C:\\Game\\\\DazoZaru");
  EXPECT_STREQ(order.szAddress,
               "http://site.example/Download.asp?KindID=1&LocalVersion=0&VorleenVersion=1507329");
}

TEST(FetchOrder, LongNameIsCutNotOverrun) {
  // The name with ".EXE" is 404 characters and fits the 600-byte work buffer, so the cut seen here
  // happens in the copy to the fields.
  std::string name(400, 'n');
  tagFetchOrder order;
  BuildFetchOrder(name.c_str(), 3, "C:\\", "http://s", &order);
  EXPECT_EQ(std::strlen(order.szName), 127u);
  EXPECT_EQ(std::strlen(order.szFile), 259u);
}

struct HotKeyCase {
  WORD code;
  unsigned modifiers;
  unsigned key;
};

class HotKey : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(HotKey, MapsControlFlags) {
  const tagHotKey k = HotKeyFromControlCode(GetParam().code);
  EXPECT_EQ(k.modifiers, GetParam().modifiers);
  EXPECT_EQ(k.key, GetParam().key);
}

// The last row sets all four flags: 0x0F maps to 0x7 because the extended flag adds nothing.
INSTANTIATE_TEST_SUITE_P(Table, HotKey,
                         ::testing::Values(HotKeyCase{0x0541, 0x4 | 0x1, 0x41},  // shift + alt + A
                                           HotKeyCase{0x0251, 0x2, 0x51},        // control + Q
                                           HotKeyCase{0x0870, 0x0, 0x70},        // extended flag ignored
                                           HotKeyCase{0x0F20, 0x7, 0x20}));

TEST(PortalAddress, KeepsAtMost31Characters) {
  char field[32] = "old";
  std::string longAddress(50, 'w');
  StorePortalAddress(field, longAddress.c_str());
  EXPECT_EQ(std::strlen(field), 31u);
  // A short address after a long one shows that the new end mark hides the rest of the old text.
  StorePortalAddress(field, "http://p");
  EXPECT_STREQ(field, "http://p");
}

TEST(WorkFolder, KeepsTrailingSeparator) {
  char folder[260];
  WorkFolderFromModulePath("C:\\Games\\Pelmirant\\Tovarin.exe", folder);
  EXPECT_STREQ(folder, "C:\\Games\\Pelmirant\\");
  // Without a separator there is no folder part, so the result is empty.
  WorkFolderFromModulePath("Tovarin.exe", folder);
  EXPECT_STREQ(folder, "");
}
