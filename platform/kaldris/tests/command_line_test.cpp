// Reading the lobby's command line.
#include <gtest/gtest.h>

#include <string>

#include "platform/kaldris/command_line.h"

namespace {

TEST(ClientCommandLine, ReadsWhatTheLobbyWrites) {
  tagClientCommandLine line;
  ASSERT_TRUE(ParseClientCommandLine("Kestova.exe /RoomToken:0x8-10627317751517 /ServerType:2 /HideUserInfo:1", &line));
  EXPECT_STREQ(line.szRoomToken, "0x8-10627317751517");
  EXPECT_EQ(line.wServerType, 2);
  EXPECT_EQ(line.cbHideUserInfo, 1);
}

// The quoted path contains a space that must not end the program name. The switches come in
// another order, parted by two spaces or a tab, an unknown one is passed over, and 65535 is the
// largest value a WORD holds.
TEST(ClientCommandLine, SkipsAQuotedProgramAndOtherSwitches) {
  tagClientCommandLine line;
  ASSERT_TRUE(ParseClientCommandLine(
      "\"C:\\Game Folder\\Dove.exe\" /Other /HideUserInfo:0  /ServerType:65535\t/RoomToken:0x81", &line));
  EXPECT_STREQ(line.szRoomToken, "0x81");
  EXPECT_EQ(line.wServerType, 65535);
  EXPECT_EQ(line.cbHideUserInfo, 0);
}

class ClientCommandLineRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(ClientCommandLineRefusal, LeavesTheResultUntouched) {
  tagClientCommandLine line;
  // A marker that none of the cases contains. It catches a parser that stores values as it reads:
  // with /ServerType:2 /HideUserInfo:2 the first value is good, yet it must not be left behind
  // when the second is refused.
  line.wServerType = 0x7777;
  EXPECT_FALSE(ParseClientCommandLine(GetParam(), &line));
  EXPECT_EQ(line.wServerType, 0x7777);
}

// The cases run from missing switches and a repeated token through malformed or overlong tokens to
// bad numbers, such as 65536, -1 and an empty value. The flag is matched strictly, so 01 fails
// although its value is 1, and the last case never closes its quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientCommandLineRefusal,
    ::testing::Values("", "Kestova.exe", "Kestova.exe /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81 /HideUserInfo:0", "Kestova.exe /RoomToken:0x81 /ServerType:2",
                      "Kestova.exe /RoomToken:0x81 /RoomToken:0x82 /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x7123 /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x8 /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x8abc /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x8..\\x /ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81234567890123456789012345678901234567890123456789012345678901 "
                      "/ServerType:2 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81 /ServerType:65536 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81 /ServerType:-1 /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81 /ServerType: /HideUserInfo:0",
                      "Kestova.exe /RoomToken:0x81 /ServerType:2 /HideUserInfo:2",
                      "Kestova.exe /RoomToken:0x81 /ServerType:2 /HideUserInfo:01",
                      "\"unterminated /RoomToken:0x81 /ServerType:2 /HideUserInfo:0"));

TEST(ClientCommandLine, TokenOfSixtyThreeCharactersIsTheLongest) {
  // Three characters and 60 digits make 63, which must come back whole. One more digit makes 64,
  // and the line is then refused, not accepted with a shortened token.
  const std::string token = "0x8" + std::string(60, '1');
  tagClientCommandLine line;
  EXPECT_TRUE(ParseClientCommandLine(("a.exe /RoomToken:" + token + " /ServerType:0 /HideUserInfo:0").c_str(), &line));
  EXPECT_EQ(std::string(line.szRoomToken), token);
  EXPECT_FALSE(ParseClientCommandLine(("a.exe /RoomToken:" + token + "1 /ServerType:0 /HideUserInfo:0").c_str(), &line));
}

}  // namespace
