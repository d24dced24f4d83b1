/*
 * Runs one rule over a table of requested and own version numbers. The two high bytes must be
 * equal, the third may not be above the own one, and the lowest byte plays no part.
 */
#include "common/interface_version.h"

#include <gtest/gtest.h>

struct VersionCase {
  DWORD requested;
  DWORD own;
  bool served;
};

class InterfaceVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(InterfaceVersion, Rule) {
  const auto& c = GetParam();
  EXPECT_EQ(CheckInterfaceVersion(c.requested, c.own), c.served)
      << std::hex << c.requested << " against " << c.own;
}

// A plain numeric comparison would not do: 0x080101FF is above 0x08010100 yet served, because the
// two differ in the lowest byte alone, while 0x07010100 is below it and refused.
INSTANTIATE_TEST_SUITE_P(Table, InterfaceVersion,
                         ::testing::Values(VersionCase{0x08010100, 0x08010100, true},
                                           VersionCase{0x08010000, 0x08010100, true},   // lower minor
                                           VersionCase{0x08020100, 0x08010100, false},  // major differs
                                           VersionCase{0x08010200, 0x08010100, false},  // minor above
                                           VersionCase{0x080101FF, 0x08010100, true},   // build ignored
                                           VersionCase{0x07010100, 0x08010100, false},  // product differs
                                           VersionCase{0x08050100, 0x08050100, true},
                                           VersionCase{0x08030000, 0x08030100, true}));
