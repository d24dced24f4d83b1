// The frame and the test client against a harness lobby side: the real rendezvous mapping,
// process start and copy-data channel of the lobby, with a roster and a recording room link.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lobby/channel/win/client_process.h"
#include "platform/kaldris/testclient/test_client.h"
#include "lobby/channel/win/testing/game_client_harness.h"
#include "platform/winui/program_info.h"
#include "platform/winui/text.h"
#include "wire/frame_messages.h"

namespace {

using clientharness::Folder;
using clientharness::PumpFor;
using clientharness::PumpOnce;
using clientharness::PumpUntil;
using clientharness::tagLobbySide;
using clientharness::tagServerMessage;

// The comma operator makes the value 0; the constant exists so that the call runs during static
// initialisation, before any test. C runtime errors then go to stderr instead of a message box
// that would hold up the run.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
const char kProgram[] = "frame_test_client.exe";

// Only text ended by a newline counts as a line, so one the client is still writing is left out
// until it is whole: "a\nb" gives just "a". A file that does not exist yet gives an empty list,
// which lets callers poll from the start.
std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  // All three share modes are granted so that this read does not stand in the way of a client that
  // has the log open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The whole line must match, so a check for "ch 1 2 6 0" is not met by "ch 1 2 6 1".
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

tagUserData User(DWORD id, const char* name, WORD table, WORD chair, BYTE state) {
  tagUserData user = clientharness::User(id, name, table, chair, state);
  user.lPoints = LONG(id);
  return user;
}

class FrameChannelTest : public testing::Test {
 protected:
  static constexpr DWORD kOwnId = 1001;

  // Open makes its own assertions, and a fatal failure inside a called function leaves only that
  // function; ASSERT_NO_FATAL_FAILURE is what ends SetUp then. The port it is given lies between
  // 9000 and 12999.
  void SetUp() override {
    m_log = Folder() + L"frame_channel_" + std::to_wstring(GetCurrentProcessId()) + L".log";
    // A file left by an earlier process with the same id would otherwise satisfy HasLine before
    // the client has written anything.
    DeleteFileW(m_log.c_str());
    // This has to be set before the client is launched, because a process receives its environment
    // when it is created.
    SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", m_log.c_str());

    tagClientRoomInfo room = clientharness::Room(kProgram, 7, 8, 2, 4, "测试游戏");
    room.dwRoomConfig = 0xA5A5;
    // Roster order: own, a player, a watcher, a user of another table, another player.
    const std::vector<tagUserData> users = {User(kOwnId, "自己", 3, 1, PLAYER_SEATED), User(1002, "玩家甲", 3, 0, PLAYER_READY),
                                            User(1003, "旁观者", 3, 2, PLAYER_WATCHING), User(1004, "别桌", 5, 0, PLAYER_SEATED),
                                            User(1005, "玩家乙", 3, 3, PLAYER_SEATED)};
    // A port of its own, so test processes running side by side draw different names.
    ASSERT_NO_FATAL_FAILURE(
        m_side.Open("lobby frame", "room", WORD(9000 + GetCurrentProcessId() % 4000), kOwnId, room, users));
    // A window of this process that is neither the frame nor the room.
    CWnd::tagCreateArgs args;
    args.style = WS_OVERLAPPEDWINDOW;
    args.title = "stranger";
    ASSERT_TRUE(m_stranger.Create(args));
  }

  void TearDown() override {
    m_side.Close();
    DeleteFileW(m_log.c_str());
  }

  std::vector<std::string> Log() const { return ReadLines(m_log); }

  // Starts the client and waits until it has asked the game server for the table's state.
  void LaunchAndWaitForTable() {
    // LAUNCH_STARTED means a new process; with a client already running the same call answers
    // LAUNCH_SERVED, as a later test shows.
    ASSERT_EQ(m_channel.LaunchGameClient(), LAUNCH_STARTED);
    // The request for the table's state serves as the sign that the start is over, so tests that
    // call this can send game messages at once.
    ASSERT_TRUE(PumpUntil([&] { return m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST); }, 15000))
        << "the client never finished its start";
    ASSERT_NE(m_channel.GetClientWindow(), 0u);
    m_client = WindowFromValue(m_channel.GetClientWindow());
  }

  // Must be called while the client's window still exists, since the process id is looked up
  // through it. The open handle keeps the exit code readable after the process has ended; the
  // caller closes it.
  HANDLE OpenClientProcess() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(m_client, &pid);
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  }

  std::wstring m_log;
  CWnd m_stranger;
  // Stands before the references below because members are initialised in order of declaration and
  // each of them binds to a part of this object.
  tagLobbySide m_side{Folder()};
  clientharness::CRoomWnd& m_room = m_side.room;
  CBridgeMapping& m_mapping = m_side.mapping;
  CClientHost& m_host = m_side.host;
  clientharness::CLinkRecorder& m_link = m_side.link;
  CGameClientChannel& m_channel = m_side.channel;
  HWND m_client = nullptr;
};

// The log reduced to what the order test compares: channel messages without the roster sizes.
std::vector<std::string> Reduced(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // A search from the right limited to position 0 is a test for "starts with". Roster lines
    // carry a size that depends on the user's data, so only the text after the last space, the
    // answer, is kept: "ch 3 1 57 1" becomes "ch 3 1 1".
    if (line.rfind("ch 3 1 ", 0) == 0) {
      out.push_back("ch 3 1 " + line.substr(line.rfind(' ') + 1));
    } else if (line.rfind("ch ", 0) == 0 || line.rfind("enter ", 0) == 0 || line.rfind("game ", 0) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

TEST_F(FrameChannelTest, BurstAfterHelloArrivesInOrderWithQueueAndTables) {
  const BYTE queued[] = {'q', '1'};
  // No client is running yet, so the channel keeps the message and has to deliver it after the
  // setup and the roster.
  ASSERT_EQ(m_channel.OnGameGroupMessage(100, 5, queued, sizeof(queued)), enRelayResult::Queued);
  // One record more than a single message takes. The expected sizes 8100 and 92 are 92 records of
  // 88 bytes and then the one left over, each behind a 4-byte head.
  std::vector<BYTE> props(93 * bridge::BR_PROP_RECORD_SIZE, 0x11);
  m_channel.AppendPropTable(props.data(), WORD(props.size()));
  LaunchAndWaitForTable();
  // The last expected line is waited for, because the table request that ends the launch helper
  // says nothing about how much of the burst has been logged.
  ASSERT_TRUE(PumpUntil([&] { return HasLine(Log(), "ch 1 2 92 1"); }, 10000)) << "the second prop message";

  // The own user comes first, then the other players in roster order, then the watcher, although
  // 1003 stands before 1005 in the roster. User 1004 sits at table 5 and must not appear. An enter
  // line holds the id, the chair and the watching flag. The ch line of a message follows the event
  // it caused, and its last number is the answer. The queued message is 6 bytes long, a 4-byte
  // head and the body 71 31.
  const std::vector<std::string> expected = {
      "ch 2 1 88 1",
      "enter 1001 1 0 自己", "ch 3 1 1",
      "enter 1002 0 0 玩家甲", "ch 3 1 1",
      "enter 1005 3 0 玩家乙", "ch 3 1 1",
      "enter 1003 2 1 旁观者", "ch 3 1 1",
      "ch 4 1 0 1",
      "game 5 2 7131", "ch 1 2 6 1",
      "ch 1 2 8100 1", "ch 1 2 92 1"};
  EXPECT_EQ(Reduced(Log()), expected);
  EXPECT_FALSE(m_channel.IsQueueMarked());
}

TEST_F(FrameChannelTest, GameMessagesTravelBothWaysAndTheClockTicks) {
  LaunchAndWaitForTable();
  const BYTE ping[] = {'a', 'b', 'c'};
  EXPECT_EQ(m_channel.OnGameGroupMessage(100, kTestSubPing, ping, sizeof(ping)), enRelayResult::Relayed);
  // The test client answers a ping with the body reversed, so a match shows that the bytes reached
  // the client and were not merely echoed by the channel.
  const std::vector<BYTE> pong = {'c', 'b', 'a'};
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(100, kTestSubPong, &pong); }, 5000));
  // The pong has already come back, so the ping's line can be looked for without waiting. It shows
  // the sub-command, the size and the body in hex.
  EXPECT_TRUE(HasLine(Log(), "game 1 3 616263"));

  // A command from the test: the client sends a game message of its own.
  PostMessageW(m_client, kTestSendMessage, 7, 0x11223344);
  // The posted wParam becomes the sub-command and the lParam the body, lowest byte first:
  // 0x11223344 travels as 44 33 22 11.
  const std::vector<BYTE> value = {0x44, 0x33, 0x22, 0x11};
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(100, 7, &value); }, 5000));

  // The frame's per-second clock: two ticks for a clock of two seconds, the last at 0.
  EXPECT_EQ(m_channel.OnGameGroupMessage(100, kTestSubClock, nullptr, 0), enRelayResult::Relayed);
  // Waits for the final tick; the log read after it then holds the earlier one too. The middle
  // number is the time left, which runs 1, 0 for this clock.
  EXPECT_TRUE(PumpUntil([&] { return HasLine(Log(), "clock 1 0 200"); }, 5000));
  const std::vector<std::string> lines = Log();
  EXPECT_TRUE(HasLine(lines, "clock 1 1 200"));
  EXPECT_FALSE(HasLine(lines, "clock 1 2 200")) << "the first tick comes a second after the start";
}

TEST_F(FrameChannelTest, ClosingFromTheLobbyEndsTheClientWithinASecond) {
  LaunchAndWaitForTable();
  // Opened before the stop, as afterwards there is no window left to find the process by.
  HANDLE process = OpenClientProcess();
  ASSERT_NE(process, nullptr);
  const DWORD start = GetTickCount();
  m_channel.StopGameClient();
  // Unsigned subtraction gives the right span even if the tick count wraps round between the two
  // readings.
  EXPECT_LT(GetTickCount() - start, 1000u);
  ASSERT_EQ(WaitForSingleObject(process, 2000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  // The exit code is what tells a client that left on its own from one the host had to terminate.
  EXPECT_EQ(code, DWORD(kTestExitByLobby)) << "ended by itself, not terminated";
  EXPECT_FALSE(m_link.Saw(CH_RS_MAIN_USER, CH_RS_STAND_UP)) << "no gone message answers the lobby's close";
  EXPECT_EQ(m_channel.GetClientWindow(), 0u);
  EXPECT_FALSE(m_channel.HasClientProcess());
}

TEST_F(FrameChannelTest, PlayerClosingTheClientTellsTheLobby) {
  LaunchAndWaitForTable();
  HANDLE process = OpenClientProcess();
  ASSERT_NE(process, nullptr);
  // Posted rather than sent, so the test is free to pump and take the message the client sends
  // back while it closes.
  PostMessageW(m_client, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return m_link.Saw(CH_RS_MAIN_USER, CH_RS_STAND_UP); }, 5000));
  EXPECT_FALSE(m_link.Saw(CH_RS_MAIN_USER, CH_RS_LEAVE_GAME)) << "the own user was not playing";
  EXPECT_EQ(m_channel.GetClientWindow(), 0u);
  // The wait has a zero timeout and sits inside the pump, so messages from the closing client are
  // still handled while its end is awaited.
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 5000));
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, DWORD(kTestExitByPlayer));
  EXPECT_TRUE(HasLine(Log(), "close 0"));
}

TEST_F(FrameChannelTest, ServedAgainTheClientLearnsTheTableAfresh) {
  LaunchAndWaitForTable();
  // Marks where the second serving begins in the log; everything before it belongs to the first.
  const std::size_t before = Log().size();
  EXPECT_EQ(m_channel.LaunchGameClient(), LAUNCH_SERVED);
  // Eleven lines make up a full serving: the reset, the setup, an enter and a ch line for each of
  // four users, and the closing session message.
  ASSERT_TRUE(PumpUntil([&] { return Log().size() >= before + 11; }, 5000));
  const std::vector<std::string> all = Log();
  const std::vector<std::string> again(all.begin() + std::ptrdiff_t(before), all.end());
  // The old table is forgotten before the new setup is taken, then the users come anew.
  EXPECT_EQ(again[0], "reset");
  EXPECT_EQ(again[1], "ch 2 1 88 1");
  EXPECT_EQ(again[2], "enter 1001 1 0 自己");
  EXPECT_TRUE(HasLine(again, "ch 4 1 0 1"));
}

TEST_F(FrameChannelTest, StrangersAreNotHeardOnEitherSide) {
  LaunchAndWaitForTable();
  const DWORD client = m_channel.GetClientWindow();
  // Taken after the launch because the start itself sends to the game server.
  const std::size_t sentBefore = m_link.sent.size();

  // To the client: a game message from a window that is not the room's.
  BYTE relay[6] = {100, 0, kTestSubPing, 0, 'z', 'z'};
  // The second constructor argument is the window named as sender, and the result is the
  // receiver's answer. The packet is well formed, so the sender is the only thing wrong with it.
  EXPECT_FALSE(CIPCSendCopyData(m_client, m_stranger).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_DOWN, relay, 6));
  EXPECT_FALSE(CIPCSendCopyData(m_client, m_stranger).SendData(bridge::BR_MAIN_SESSION, bridge::BR_CLOSE_NOW));
  const std::vector<std::string> lines = Log();
  // Both packets reached the client and were logged with answer 0, with sizes 6 and 0. The missing
  // game line for 7a7a, the two letters z, shows that the refused body went no further.
  EXPECT_TRUE(HasLine(lines, "ch 1 2 6 0"));
  EXPECT_TRUE(HasLine(lines, "ch 4 2 0 0"));
  EXPECT_FALSE(HasLine(lines, "game 1 2 7a7a"));
  EXPECT_TRUE(IsWindow(m_client)) << "a stranger cannot close the client";

  // To the lobby: a hello, a game message and a seat wish from a stranger's window.
  EXPECT_FALSE(CIPCSendCopyData(m_room, m_stranger).SendData(bridge::BR_MAIN_CONTROL, bridge::BR_CLIENT_HELLO));
  BYTE up[6] = {100, 0, 9, 0, 1, 2};
  EXPECT_FALSE(CIPCSendCopyData(m_room, m_stranger).SendData(bridge::BR_MAIN_RELAY, bridge::BR_RELAY_UP, up, 6));
  const bridge::tagBridgeSeat seat{4, 1};
  EXPECT_FALSE(CIPCSendCopyData(m_room, m_stranger).SendData(bridge::BR_MAIN_SESSION, bridge::BR_SEAT_WISH, &seat, 4));
  EXPECT_FALSE(CIPCSendCopyData(m_room, m_stranger).SendData(bridge::BR_MAIN_CONTROL, bridge::BR_CLIENT_GONE));
  // The refusals alone would not prove that nothing happened, so the link, the seat wishes and the
  // known client window are checked as well.
  EXPECT_EQ(m_link.sent.size(), sentBefore);
  EXPECT_TRUE(m_link.seats.empty());
  EXPECT_EQ(m_channel.GetClientWindow(), client);
}

TEST_F(FrameChannelTest, HelloFromAProcessTheRoomDidNotStartIsRefused) {
  LaunchAndWaitForTable();
  const DWORD client = m_channel.GetClientWindow();
  const std::wstring impostorLog = m_log + L".other";
  DeleteFileW(impostorLog.c_str());
  // The second client inherits this log name, which keeps its lines apart from those of the real
  // client. The first name is put back once the process has been created.
  SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", impostorLog.c_str());
  char line[160];
  // Carries the token of the live mapping, so the second process gets as far as a genuine client
  // would.
  ASSERT_TRUE(FormatClientCommandLine(line, sizeof(line), kProgram, m_mapping.Token(), 2, 0));
  tagClientProcess impostor{};
  ASSERT_TRUE(m_host.StartProcess(kProgram, line, &impostor));
  SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", m_log.c_str());
  // It finds the block, writes its window over the client's and says hello.
  EXPECT_TRUE(PumpUntil([&] { return m_mapping.Block()->dwClientWnd != client; }, 10000));
  // A refusal leaves no event to wait for, so the hello is simply given half a second to arrive.
  PumpFor(500);
  // The shared block names the other window by now; the channel must go on using the client it
  // accepted and not whatever the block says.
  EXPECT_EQ(m_channel.GetClientWindow(), client);
  const std::vector<std::string> lines = ReadLines(impostorLog);
  EXPECT_TRUE(HasLine(lines, "init"));
  EXPECT_FALSE(HasLine(lines, "ch 2 1 88 1")) << "the impostor was told nothing";
  m_host.TerminateProcess(impostor.hProcess);
  // Termination is asynchronous, so the process must be seen to end before its log can be deleted
  // reliably.
  WaitForSingleObject(reinterpret_cast<HANDLE>(impostor.hProcess), 5000);
  m_host.CloseProcess(impostor);
  DeleteFileW(impostorLog.c_str());
}

TEST(TestClientProgramTest, CarriesVersionAndLogoForTheLobbysCheck) {
  // The version and logo readers take narrow paths, so the wide folder name is converted to GBK
  // first.
  const std::string path = winui::WideToGbk(Folder()) + kProgram;
  DWORD parts[4] = {};
  ASSERT_TRUE(winui::ReadProgramVersion(path.c_str(), parts));
  EXPECT_EQ(parts[0], 6u);
  EXPECT_EQ(parts[1], 0u);
  EXPECT_EQ(parts[2], 1u);
  EXPECT_EQ(parts[3], 2u);
  CBitmap logo = winui::LoadGameLogo(path.c_str());
  EXPECT_TRUE(logo) << "a 20 x 20 GAME_LOGO";
}

TEST(TestClientProgramTest, StartedWithoutALobbyItEndsQuietly) {
  const std::wstring log = Folder() + L"frame_nolobby_" + std::to_wstring(GetCurrentProcessId()) + L".log";
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", log.c_str());
  CClientHost host(Folder());
  // Three ways to have no lobby: no arguments at all, a token for which no block was created, and
  // a token that contains a path.
  const char* lines[] = {"frame_test_client.exe", "frame_test_client.exe /RoomToken:0x8999 /ServerType:0 /HideUserInfo:0",
                         "frame_test_client.exe /RoomToken:..\\x /ServerType:0 /HideUserInfo:0"};
  for (const char* line : lines) {
    tagClientProcess process{};
    ASSERT_TRUE(host.StartProcess(kProgram, line, &process)) << line;
    // Nobody is there to click anything away, so a client that stopped at a message box would fail
    // here by running out of time.
    EXPECT_TRUE(host.WaitProcessEnd(process.hProcess, 10000)) << line;
    DWORD code = 99;
    GetExitCodeProcess(reinterpret_cast<HANDLE>(process.hProcess), &code);
    EXPECT_EQ(code, DWORD(kTestExitStartFailed)) << line;
    host.CloseProcess(process);
  }
  DeleteFileW(log.c_str());
}

}  // namespace
