// Kaldris.dll's client kernel, loaded the way a game that is no frame dialog loads it, against
// a room window of this process.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/arrival.h"
#include "common/component_loader.h"
#include "lobby/channel/win/client_process.h"
#include "platform/kaldris/win/game_kernel.h"
#include "platform/winui/wnd.h"

namespace {

// Sends C runtime errors to stderr, since a message box would block an unattended run; the
// variable only gives the call a place to run before the tests.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);

// Pumps at least once even for 0 ms, because the time is checked at the end. The short sleep keeps
// the loop from using a whole processor, and the unsigned difference survives a wrap of the tick
// count.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

// Holds the command and the sender but not the body, whose memory is valid only while WM_COPYDATA
// is being handled.
struct tagGot {
  WORD main;
  WORD sub;
  HWND sender;
};

// Stands in for the lobby's room: it takes every well-formed packet, whoever sent it, and records
// it in order, so tests can judge the kernel by the exact number and sequence of messages.
class CRoom : public CWnd {
 public:
  std::vector<tagGot> got;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      bridge::tagBridgeHead head;
      const BYTE* body = nullptr;
      WORD size = 0;
      // A packet that does not decode is answered FALSE and not recorded, so the size of the list
      // counts well-formed messages only.
      if (!bridge::DecodeBridgePacket(DWORD(cds->dwData), cds->lpData, cds->cbData, &head, &body, &size)) return FALSE;
      got.push_back({head.wMainCmd, head.wSubCmd, reinterpret_cast<HWND>(wParam)});
      return TRUE;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

}  // namespace

// The game's sink: a window of its own and a record of the events.
class CGameSink : public IGameKernelEvents {
 public:
  // What the kernel is given as the game's window. It must be set before StartKernel, and tests
  // swap it to try a window the kernel refuses.
  HWND window = nullptr;
  std::vector<std::string> events;
  // Runs inside OnGameData after the event is recorded, which lets a test act while the kernel is
  // still in the middle of delivering a message.
  std::function<void(WORD sub)> onData;

  // The sink is a member of the fixture, so releasing it must not destroy it.
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_IGameKernelEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
      return static_cast<IGameKernelEvents*>(this);
    return nullptr;
  }
  HWND COMPONENT_CALL GetFrameWindow() override { return window; }
  void COMPONENT_CALL ClearSeats() override { events.push_back("clear"); }
  void COMPONENT_CALL CloseFrame(bool byLobby) override { events.push_back(byLobby ? "close lobby" : "close"); }
  bool COMPONENT_CALL OnSeatClock(WORD, UINT, UINT) override { return true; }
  // Records main command, sub-command and body size, so a two-byte body under 100 and 9 reads
  // "data 100 9 2".
  bool COMPONENT_CALL OnGameData(const WORD command[2], const void*, WORD size) override {
    events.push_back("data " + std::to_string(command[0]) + " " + std::to_string(command[1]) + " " + std::to_string(size));
    if (onData) onData(command[1]);
    return true;
  }
  bool COMPONENT_CALL OnFrameNotice(const char*) override { return false; }
  bool COMPONENT_CALL OnScene(BYTE, bool, const void*, WORD) override { return true; }
  void COMPONENT_CALL OnTalk(const tagUserData*, DWORD, const char*, COLORREF) override {}
  WORD COMPONENT_CALL SwitchViewChairID(WORD chair) override { return chair; }
  void COMPONENT_CALL ResetGameFrame() override { events.push_back("reset"); }
  void COMPONENT_CALL OnEventUserEnter(const tagUserData* user, WORD chair, bool) override {
    events.push_back("enter " + std::to_string(user->dwAccountNo) + " " + std::to_string(chair));
  }
  void COMPONENT_CALL OnEventUserLeave(const tagUserData*, WORD, bool) override {}
  void COMPONENT_CALL OnEventUserScore(const tagUserData*, WORD, bool) override {}
  void COMPONENT_CALL OnEventUserStatus(const tagUserData*, WORD, bool) override {}
  void COMPONENT_CALL OnLookonToggled() override {}
  void COMPONENT_CALL OnEventReserved18() override {}
  void COMPONENT_CALL OnEventReserved19() override {}
  void COMPONENT_CALL OnEventReserved20() override {}
};

namespace {

// Room, game window and kernel share one thread here. A message sent between the windows is
// therefore handled before the send returns, and most checks need no pumping.
class KernelTest : public testing::Test {
 protected:
  void SetUp() override {
    CWnd::tagCreateArgs args;
    args.style = WS_OVERLAPPEDWINDOW;
    ASSERT_TRUE(m_room.Create(args));
    ASSERT_TRUE(m_game.Create(args));
    m_sink.window = m_game;
    // The process id keeps test processes that run side by side from sharing a block: id 1234
    // gives "0x812344242".
    m_token = "0x8" + std::to_string(GetCurrentProcessId()) + "4242";
    // The block has to exist, with the room's window in it, before a kernel is started with this
    // token.
    ASSERT_TRUE(m_mapping.CreateNamed(m_token.c_str(), nullptr, m_room));
    ASSERT_TRUE(m_loader.LoadComponent()) << m_loader.GetError();
    // Valid only until the loader unloads the component.
    m_kernel = m_loader.Get<IGameKernel>();
  }
  void TearDown() override {
    m_loader.UnloadComponent();  // before the window goes: the kernel lets go of it
  }
  std::string CommandLine() const { return "game.exe /RoomToken:" + m_token + " /ServerType:2 /HideUserInfo:0"; }
  // Drops the answer; tests that care about it use CIPCSendCopyData directly.
  void SendFromRoom(WORD main, WORD sub, const void* body = nullptr, WORD size = 0) {
    CIPCSendCopyData(m_game, m_room).SendData(main, sub, body, size);
  }

  CRoom m_room;
  CWnd m_game;
  CGameSink m_sink;
  std::string m_token;
  CBridgeMapping m_mapping;
  // Declared after the windows, the sink and the mapping, so it is destroyed before them even when
  // a test ends early.
  CComponentLoader m_loader{IID_IGameKernel, VER_GAME_KERNEL, KALDRIS_KERNEL_FACTORY, KALDRIS_MODULE};
  IGameKernel* m_kernel = nullptr;
};

TEST(KernelModuleTest, ServesOnlyItsInterfaceAndVersion) {
  // The interface is the right one but the version asked for is not served; the second loader asks
  // for the sink's interface, which the game implements and not the module.
  CComponentLoader newer(IID_IGameKernel, 0x08060100, KALDRIS_KERNEL_FACTORY, KALDRIS_MODULE);
  EXPECT_FALSE(newer.LoadComponent());
  CComponentLoader other(IID_IGameKernelEvents, VER_INTERFACE_DEFAULT, KALDRIS_KERNEL_FACTORY, KALDRIS_MODULE);
  EXPECT_FALSE(other.LoadComponent());
}

TEST_F(KernelTest, StartsOnTheGamesWindowAndFollowsTheRoom) {
  ASSERT_TRUE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink));
  EXPECT_EQ(m_mapping.Block()->dwClientWnd, WindowValue(m_game)) << "the game's window is in the block";
  // The hello is sent from within StartKernel, so it is already recorded when the call returns.
  ASSERT_EQ(m_room.got.size(), 1u);
  EXPECT_EQ(m_room.got[0].main, bridge::BR_MAIN_CONTROL);
  EXPECT_EQ(m_room.got[0].sub, bridge::BR_CLIENT_HELLO);
  EXPECT_EQ(m_room.got[0].sender, m_game.GetSafeHwnd());
  EXPECT_FALSE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink)) << "started once";

  // The setup goes ahead of the roster because it names the own account: the arrival of user 501
  // can then be recognised as the player's own.
  bridge::tagBridgeRoomSetup setup{};
  setup.dwUserID = 501;
  setup.wTableNo = 2;
  setup.wSeatNo = 3;
  setup.wServerType = 2;
  setup.wChairCount = 4;
  SendFromRoom(bridge::BR_MAIN_ROOM, bridge::BR_ROOM_SETUP, &setup, sizeof(setup));
  tagUserData own = EmptyUserData();
  own.dwAccountNo = 501;
  own.wTableNo = 2;
  own.wSeatNo = 3;
  own.cbState = PLAYER_SEATED;
  std::strcpy(own.szUserName, "me");
  BYTE add[bridge::BR_ROSTER_ADD_MAX];
  // The result is the number of bytes written, and the check below it makes sure there is
  // something to send.
  const WORD size = EncodeArrival(own, enArrivalForm::Channel, add, sizeof(add));
  ASSERT_GT(size, 0);
  SendFromRoom(bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_ADD, add, size);
  // Two little-endian words, main command 100 and sub-command 9, then the body 1, 2.
  const BYTE relay[6] = {100, 0, 9, 0, 1, 2};
  SendFromRoom(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN, relay, sizeof(relay));

  // The setup raises no event of its own at a first serving; the sink hears of the user's arrival
  // and then of the game data.
  EXPECT_EQ(m_sink.events, (std::vector<std::string>{"enter 501 3", "data 100 9 2"}));
  const tagKernelServerInfo* info = m_kernel->GetServerInfo();
  EXPECT_EQ(info->wServerType, 2);
  EXPECT_EQ(info->wChairCount, 4);
  EXPECT_EQ(m_kernel->GetMeChairID(), 3);
  ASSERT_NE(m_kernel->GetOwnUserData(), nullptr);
  EXPECT_STREQ(m_kernel->GetOwnUserData()->szUserName, "me");
  // Pointers are compared, so chair 3 and the own user must be the same record and not two equal
  // copies.
  EXPECT_EQ(m_kernel->GetUserData(3), m_kernel->GetOwnUserData());
  EXPECT_FALSE(m_kernel->IsLookonMode());

  const BYTE up = 7;
  EXPECT_TRUE(m_kernel->SendData(100, 4, &up, 1));
  EXPECT_FALSE(m_kernel->SendData(5, 1, &up, 1)) << "only the game groups go up";
  // The hello and one relay: the refused send must not have reached the room at all.
  ASSERT_EQ(m_room.got.size(), 2u);
  EXPECT_EQ(m_room.got[1].sub, bridge::BR_RELAY_UP);

  // The lobby's close reaches the game after the message was answered.
  SendFromRoom(bridge::BR_MAIN_SESSION, bridge::BR_CLOSE_NOW);
  EXPECT_TRUE(m_sink.events.size() == 2u) << "not inside the lobby's send";
  // The close is delivered later through the message queue, so the sink hears of it only once this
  // thread pumps.
  PumpFor(200);
  ASSERT_EQ(m_sink.events.size(), 3u);
  EXPECT_EQ(m_sink.events[2], "close lobby");
}

// The lobby is answered as soon as a game message is taken, and what it sends while the game
// handles one (the game answering through the lobby, say) waits its turn instead of running
// inside the game's handler.
TEST_F(KernelTest, WhatTheLobbySendsWhileTheGameHandlesAMessageWaitsItsTurn) {
  ASSERT_TRUE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink));
  bridge::tagBridgeRoomSetup setup{};
  setup.dwUserID = 501;
  setup.wTableNo = 2;
  setup.wSeatNo = 3;
  setup.wChairCount = 4;
  SendFromRoom(bridge::BR_MAIN_ROOM, bridge::BR_ROOM_SETUP, &setup, sizeof(setup));
  CWnd stranger;
  CWnd::tagCreateArgs args;
  ASSERT_TRUE(stranger.Create(args));

  // Builds a relay of main command 100 with a one-byte body, which is why the events below end in
  // size 1.
  auto relay = [](BYTE sub, BYTE mark) { return std::vector<BYTE>{100, 0, sub, 0, mark}; };
  std::vector<bool> answers;
  m_sink.onData = [&](WORD sub) {
    // Only the first message triggers further sends; without this check, 10 and 11 would each send
    // again when their turn came.
    if (sub != 9) return;
    std::vector<BYTE> next = relay(10, 1);
    // Sent from inside the game's handler. The true answer means the message was taken, not that
    // the game has seen it.
    answers.push_back(CIPCSendCopyData(m_game, m_room).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN,
                                                                next.data(), WORD(next.size())));
    next = relay(11, 2);
    answers.push_back(CIPCSendCopyData(m_game, m_room).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN,
                                                                next.data(), WORD(next.size())));
    next = relay(12, 3);
    answers.push_back(CIPCSendCopyData(m_game, stranger).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN,
                                                                  next.data(), WORD(next.size())));
    // Marks the end of the handler. If a message were delivered inside it, "data 100 10 1" would
    // stand before this entry.
    m_sink.events.push_back("handled 9");
  };
  const std::vector<BYTE> first = relay(9, 0);
  EXPECT_TRUE(CIPCSendCopyData(m_game, m_room).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN, first.data(),
                                                        WORD(first.size())));
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false})) << "the room's are taken, a stranger's refused";
  // There is no pumping before this check, so the waiting messages must have been handed over by
  // the time the outer send returned. The stranger's 12 is absent, as a refused message must not
  // join the queue.
  EXPECT_EQ(m_sink.events, (std::vector<std::string>{"data 100 9 1", "handled 9", "data 100 10 1", "data 100 11 1"}))
      << "one after the other, in the order sent";

  // Out of any handler, a message the kernel refuses is still answered so.
  const BYTE shortRelay[2] = {100, 0};
  EXPECT_FALSE(CIPCSendCopyData(m_game, stranger).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN, shortRelay, 2));
  // Here the sender is the room itself, so the refusal is down to the content: two bytes are no
  // valid roster state.
  EXPECT_FALSE(CIPCSendCopyData(m_game, m_room).SendData(bridge::BR_MAIN_ROSTER, bridge::BR_ROSTER_STATE, shortRelay, 2));
}

TEST_F(KernelTest, RefusesAChildWindowAndABadCommandLine) {
  CWnd child;
  CWnd::tagCreateArgs args;
  args.parent = m_game;
  // A child window is not top level, and the kernel must turn it down even though the command line
  // is good.
  args.style = WS_CHILD;
  ASSERT_TRUE(child.Create(args));
  m_sink.window = child;
  EXPECT_FALSE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink));
  m_sink.window = m_game;
  // The fixture's token ends in 4242, so this one cannot name its block by chance.
  EXPECT_FALSE(m_kernel->StartKernel("game.exe /RoomToken:0x8000000 /ServerType:2 /HideUserInfo:0", &m_sink))
      << "no such block";
  EXPECT_FALSE(m_kernel->StartKernel("game.exe /ServerType:2", &m_sink));
  // The failed attempts must leave no trace: no hello to the room and no window in the block. The
  // last start then succeeds on the same kernel object.
  EXPECT_TRUE(m_room.got.empty());
  EXPECT_EQ(m_mapping.Block()->dwClientWnd, 0u);
  EXPECT_TRUE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink)) << "a failed start leaves it startable";
}

TEST_F(KernelTest, PlayerCloseTellsTheRoomOnce) {
  ASSERT_TRUE(m_kernel->StartKernel(CommandLine().c_str(), &m_sink));
  // Unloading while the game's window is alive lets the kernel still name it as the sender of its
  // farewell. TearDown unloads once more, so a second call has to be harmless.
  m_loader.UnloadComponent();  // the game releases its kernel on the way out
  // The hello and a single farewell; a repeated one would make it three.
  ASSERT_EQ(m_room.got.size(), 2u);
  EXPECT_EQ(m_room.got[1].main, bridge::BR_MAIN_CONTROL);
  EXPECT_EQ(m_room.got[1].sub, bridge::BR_CLIENT_GONE);
  EXPECT_EQ(m_room.got[1].sender, m_game.GetSafeHwnd());
}

}  // namespace
