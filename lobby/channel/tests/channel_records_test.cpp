// The channel's packing, the block's name and the client's command line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/channel/game_client_channel.h"

using namespace bridge;

namespace {

// Checks the byte formats shared by the lobby and the game client: packets, the room token, the
// client's command line and the shared block. Encoded packets are read back both at fixed offsets
// and through the decoder, so a mistake made alike in both directions still shows. Refusals are
// checked through outputs filled beforehand: a refused decode leaves its outputs alone, while a
// refused token or command line leaves an empty string. The tests call free functions and share no
// state.
TEST(BridgePacket, RoundTripKeepsCommandAndBody) {
  const BYTE body[5] = {1, 2, 3, 4, 5};
  BYTE packet[BR_PACKET_MAX];
  const WORD size = EncodeBridgePacket(3, 7, body, sizeof(body), packet, sizeof(packet));
  ASSERT_EQ(size, BR_HEAD_SIZE + 5);
  // The command words sit at offsets 4 and 6 of the head.
  WORD main = 0, sub = 0;
  std::memcpy(&main, packet + 4, 2);
  std::memcpy(&sub, packet + 6, 2);
  EXPECT_EQ(main, 3);
  EXPECT_EQ(sub, 7);

  tagBridgeHead head;
  const BYTE* got = nullptr;
  WORD gotSize = 0;
  ASSERT_TRUE(DecodeBridgePacket(BR_COPYDATA_TAG, packet, size, &head, &got, &gotSize));
  EXPECT_EQ(head.wMainCmd, 3);
  EXPECT_EQ(head.wSubCmd, 7);
  ASSERT_EQ(gotSize, 5);
  EXPECT_EQ(std::memcmp(got, body, 5), 0);
}

TEST(BridgePacket, LargestRelayFitsAndOneMoreDoesNot) {
  std::vector<BYTE> body(BR_BODY_MAX + 1, 0xAB);
  // The 16 spare bytes leave room for the oversized body too, so its refusal comes from the body
  // limit and not from the buffer.
  std::vector<BYTE> packet(BR_PACKET_MAX + 16);
  EXPECT_EQ(EncodeBridgePacket(1, 2, body.data(), BR_RELAY_MAX_SIZE, packet.data(), packet.size()),
            BR_HEAD_SIZE + BR_RELAY_MAX_SIZE);
  EXPECT_EQ(EncodeBridgePacket(1, 2, body.data(), BR_BODY_MAX, packet.data(), packet.size()), BR_PACKET_MAX);
  EXPECT_EQ(EncodeBridgePacket(1, 2, body.data(), WORD(BR_BODY_MAX + 1), packet.data(), packet.size()), 0);
  // Too small a buffer writes nothing.
  EXPECT_EQ(EncodeBridgePacket(1, 2, body.data(), 10, packet.data(), 17), 0);
}

// One refused packet. `claimed` goes into the head and `received` is the length passed to the
// decoder, so the two can disagree.
struct BadPacket {
  const char* name;
  DWORD tag;
  WORD claimed;
  WORD version;
  std::size_t received;
};

class BridgePacketRefusal : public ::testing::TestWithParam<BadPacket> {};

TEST_P(BridgePacketRefusal, RefusesWithNothingFilled) {
  const BadPacket& c = GetParam();
  std::vector<BYTE> data(BR_PACKET_MAX + 8, 0);
  const tagBridgeHead head{c.claimed, c.version, 1, 2};
  std::memcpy(data.data(), &head, sizeof(head));
  // Recognisable values that a decoder writing before its checks are finished would overwrite.
  tagBridgeHead out{0x1111, 0x2222, 0x3333, 0x4444};
  const BYTE* body = reinterpret_cast<const BYTE*>(1);
  WORD bodySize = 0x5555;
  EXPECT_FALSE(DecodeBridgePacket(c.tag, data.data(), c.received, &out, &body, &bodySize)) << c.name;
  EXPECT_EQ(out.wPacketSize, 0x1111);
  EXPECT_EQ(bodySize, 0x5555);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BridgePacketRefusal,
    ::testing::Values(BadPacket{"foreign tag", 0x12345678, 12, BR_PACKET_VERSION, 12},
                      BadPacket{"short head", BR_COPYDATA_TAG, 7, BR_PACKET_VERSION, 7},
                      BadPacket{"claims more than came", BR_COPYDATA_TAG, 20, BR_PACKET_VERSION, 12},
                      BadPacket{"claims less than came", BR_COPYDATA_TAG, 10, BR_PACKET_VERSION, 12},
                      BadPacket{"other version", BR_COPYDATA_TAG, 12, 2, 12},
                      BadPacket{"larger than a packet", BR_COPYDATA_TAG, WORD(BR_PACKET_MAX + 1), BR_PACKET_VERSION,
                                BR_PACKET_MAX + 1}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in parameter names, so the spaces must
      // go.
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(BridgeToken, FormatsAddressPortTimeAndRandom) {
  char token[64];
  ASSERT_TRUE(FormatBridgeToken(token, sizeof(token), 0x0100007F, 9100, 1700000000L, 142));
  // The parts follow "0x8" in decimal without separators: 16777343, 9100, 1700000000, then 42, the
  // last two digits of 142.
  EXPECT_STREQ(token, "0x8167773439100170000000042");
  // An address above 0x7FFFFFFF prints as the signed value it is read as.
  ASSERT_TRUE(FormatBridgeToken(token, sizeof(token), 0xC0A80001, 1, 5, 7));
  // 0xC0A80001 is 3232235521, which read as a signed 32-bit value is -1062731775; then come 1, 5
  // and 7.
  EXPECT_STREQ(token, "0x8-1062731775157");
  EXPECT_FALSE(FormatBridgeToken(token, 8, 0xC0A80001, 1, 5, 7));
  EXPECT_STREQ(token, "");
}

TEST(ClientCommandLine, BuildsTheFourFields) {
  char line[160];
  ASSERT_TRUE(FormatClientCommandLine(line, sizeof(line), "Kestova.exe", "0x8123", BR_SERVER_TYPE_COIN, 1));
  EXPECT_STREQ(line, "Kestova.exe /RoomToken:0x8123 /ServerType:2 /HideUserInfo:1");
}

TEST(ClientCommandLine, RefusesProgramNamesThatAreNotBareFileNames) {
  // A space would split the name into further arguments, and separators or a drive would make it a
  // path.
  const char* bad[] = {"", "a b.exe", "..\\x.exe", "x.exe /RoomToken:evil", "c:\\x.exe", "dir/x.exe", "\"x.exe"};
  for (const char* name : bad) {
    char line[160] = "unchanged";
    EXPECT_FALSE(FormatClientCommandLine(line, sizeof(line), name, "0x81", 0, 0)) << name;
    EXPECT_STREQ(line, "") << name;
  }
}

TEST(BridgeBlock, PrepareZeroesAndFillsTheLobbySlots) {
  tagBridgeShared block;
  // Filling with 0xEE first shows that the zero fields were really written.
  std::memset(&block, 0xEE, sizeof(block));
  PrepareBridgeBlock(&block, 0x1010, 0x2020);
  EXPECT_EQ(block.wSize, 16);
  EXPECT_EQ(block.wZero, 0);
  EXPECT_EQ(block.dwClientWnd, 0u);
  EXPECT_EQ(block.dwLobbyWnd, 0x1010u);
  EXPECT_EQ(block.dwRoomWnd, 0x2020u);
}

}  // namespace
