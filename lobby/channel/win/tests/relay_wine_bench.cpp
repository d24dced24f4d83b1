// How fast a game message goes round: the native test peer sends a message of the game group to
// Tovarin.exe, the room relays it to the game client (the frame's test client, which answers a
// ping with the body reversed), and the answer comes back through the room to the peer, one round
// trip after the other. Against it, in the same run, two bare processes doing the same two
// WM_COPYDATA hops: this process sends the packet the room sends to a client, and an echo child
// answers it from inside its handler with a packet of the same size. Both at 16 and 8,176 bytes
// of game body (RELAY_ROUNDS round trips each, 500 by default). Printed, not asserted: the round
// trips a second and the relay's share of the bare rate. Asserted: every answer came back whole,
// once and in order on both paths (the peer's steps take only the exact reversed body, and count
// every other answer).
#include <algorithm>
#include <cstdlib>
#include <map>

#include "lobby/tests/tovarin_e2e.h"
#include "platform/pondria/ipc_copy_data.h"
#include "wire/channel.h"

namespace {

using namespace e2e;
using namespace bridge;

constexpr int kTableWidth = 240;
// Chair 2 of the generated skin: its face (a 51-pixel square from (94, 143)).
constexpr POINT kChair2Centre{94 + 25, 143 + 25};
constexpr WORD kSizes[] = {16, BR_RELAY_MAX_BODY};
constexpr int kWarmRounds = 50;

int EnvInt(const wchar_t* name, int fallback) {
  wchar_t text[32] = {};
  if (GetEnvironmentVariableW(name, text, 32) == 0) return fallback;
  const int value = _wtoi(text);
  return value > 0 ? value : fallback;
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The game body of round `round`: its number first, so a lost, repeated or swapped answer never
// matches the one expected.
std::vector<BYTE> RoundBody(int round, WORD size) {
  std::vector<BYTE> body(size);
  for (WORD k = 0; k < size; ++k) body[k] = BYTE(k < 4 ? unsigned(round) >> (8 * k) : unsigned(round) * 31u + k * 7u);
  return body;
}

std::string Hex(const std::vector<BYTE>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// ---- the bare pair ----

// This process's window of the bare pair: it keeps the last answer the echo child sent.
struct tagBareSink {
  HWND child = nullptr;
  std::vector<BYTE> answer;
  int answers = 0;
};
tagBareSink g_bare;

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COPYDATA) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  tagBridgeHead head;
  const BYTE* body = nullptr;
  WORD size = 0;
  if (data == nullptr || !DecodeBridgePacket(DWORD(data->dwData), data->lpData, data->cbData, &head, &body, &size))
    return FALSE;
  if (head.wMainCmd == 9 && head.wSubCmd == 1) {
    g_bare.child = reinterpret_cast<HWND>(wParam);
    return TRUE;
  }
  g_bare.answer.assign(body, body + size);
  ++g_bare.answers;
  return TRUE;
}

struct tagBareRun {
  double perSecond[2] = {0, 0};
  int wrong = 0;  // answers missing, extra or not the reversed packet
};

// Round trips a second through the echo child at each size; false when the child did not come.
bool RunBare(int rounds, tagBareRun* run) {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RelayBenchBare";
    return RegisterClassW(&wc);
  }();
  if (atom == 0) return false;
  HWND own = CreateWindowExW(0, L"RelayBenchBare", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (own == nullptr) return false;
  g_bare = {};
  wchar_t mode[32];
  swprintf(mode, 32, L"echo:%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(own)));
  SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", mode);
  const std::wstring exe = ProgramFolder() + L"channel_child.exe";
  std::wstring cmd = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION child{};
  const bool started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child);
  SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", nullptr);
  if (!started) {
    DestroyWindow(own);
    return false;
  }
  const double start = NowMs();
  while (g_bare.child == nullptr && NowMs() - start < 20000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  const bool came = g_bare.child != nullptr;
  for (int s = 0; came && s < 2; ++s) {
    const WORD size = kSizes[s];
    double began = 0;
    for (int i = -kWarmRounds; i < rounds; ++i) {
      if (i == 0) began = NowMs();
      // The packet the room sends a client: the relay head and the game body.
      std::vector<BYTE> packet(BR_RELAY_HEAD_SIZE);
      const tagBridgeRelay relay{BR_GAME_MAIN_GAME, 1};
      std::memcpy(packet.data(), &relay, sizeof(relay));
      const std::vector<BYTE> body = RoundBody(i, size);
      packet.insert(packet.end(), body.begin(), body.end());
      const int before = g_bare.answers;
      CIPCSendCopyData(g_bare.child, own).SendData(BR_MAIN_RELAY, BR_RELAY_DOWN, packet.data(), WORD(packet.size()));
      std::reverse(packet.begin(), packet.end());
      if (g_bare.answers != before + 1 || g_bare.answer != packet) ++run->wrong;
    }
    run->perSecond[s] = rounds * 1000.0 / (NowMs() - began);
  }
  if (came) CIPCSendCopyData(g_bare.child, own).SendData(9, 9);
  if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 9);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  DestroyWindow(own);
  return came;
}

// ---- the relay ----

struct tagMark {
  double us;
  int refused;
};

class RelayBench : public TovarinLogon {
 protected:
  void TearDown() override {
    EndTestClient();
    DeleteFileW(drive::WindowsPathOf(base_ + ".script").c_str());
    TovarinLogon::TearDown();
  }

  // The peer's room of the test client's game, whose scenario is the benchmark: for each size,
  // warm-up rounds, a mark, the timed rounds, a mark. Without a record file: the peer then does
  // per message only what a room server must.
  void StartRelayPeer(int rounds) {
    std::string script;
    for (WORD size : kSizes) {
      for (int i = -kWarmRounds; i < rounds; ++i) {
        if (i == 0) script += "mark go" + std::to_string(size) + "\n";
        std::vector<BYTE> body = RoundBody(i, size);
        script += "send 100 1 " + Hex(body) + "\n";
        std::reverse(body.begin(), body.end());
        script += "expect 100 2 " + Hex(body) + "\n";
      }
      script += "mark end" + std::to_string(size) + "\n";
    }
    FILE* f = _wfopen(drive::WindowsPathOf(base_ + ".script").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 4 4 1 0 77\n"
        "roomscript 9101 " + base_ + ".script\n";
    f = _wfopen(drive::WindowsPathOf(base_ + ".conf").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    const std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_, "--lifetime", "900"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 60000)) << peer_.ReadLog();
  }

  // The peer's marks so far, by label.
  std::map<std::string, tagMark> Marks() {
    std::map<std::string, tagMark> marks;
    std::istringstream in(peer_.ReadLog());
    for (std::string line; std::getline(in, line);) {
      char label[32] = {};
      unsigned long long us = 0;
      int refused = 0;
      if (std::sscanf(line.c_str(), "mark %31s %llu %d", label, &us, &refused) == 3) marks[label] = {double(us), refused};
    }
    return marks;
  }

  HWND EnterRoom(HWND frame) {
    POINT centre{};
    if (!ServerItemCentre(frame, "测试棋", "测试房1", &centre)) return nullptr;
    SetForegroundWindow(frame);
    Sleep(200);
    DoubleClickAt(centre);
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 30000);
    return grid;
  }

  void ClickChair2OfTable0(HWND grid) {
    RECT client{};
    GetClientRect(grid, &client);
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + kChair2Centre.x, y = kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(RelayBench, GameMessagesGoRoundThroughTheRoomAgainstTwoBareProcesses) {
  const int rounds = EnvInt(L"RELAY_ROUNDS", 500);
  StartRelayPeer(rounds);

  tagBareRun bareBefore;
  ASSERT_TRUE(RunBare(rounds, &bareBefore)) << "the echo child did not come";
  EXPECT_EQ(bareBefore.wrong, 0) << "bare answers lost, repeated or changed";

  HWND frame = LogOnToFrame();
  ASSERT_NE(frame, nullptr) << Boxes();
  HWND grid = EnterRoom(frame);
  ASSERT_NE(grid, nullptr) << Boxes() << peer_.ReadLog();
  Sleep(500);
  ClickChair2OfTable0(grid);

  const std::string last = "end" + std::to_string(kSizes[1]);
  const DWORD waitMs = DWORD(EnvInt(L"RELAY_WAIT_S", 240)) * 1000;
  std::map<std::string, tagMark> marks;
  const bool done = WaitFor([&] { return (marks = Marks()).count(last) == 1; }, waitMs);
  ASSERT_TRUE(done) << "the scenario stopped at the marks:\n" << peer_.ReadLog() << Boxes();

  tagBareRun bareAfter;
  ASSERT_TRUE(RunBare(rounds, &bareAfter)) << "the echo child did not come";
  EXPECT_EQ(bareAfter.wrong, 0) << "bare answers lost, repeated or changed";

  for (int s = 0; s < 2; ++s) {
    const std::string size = std::to_string(kSizes[s]);
    ASSERT_EQ(marks.count("go" + size), 1u) << peer_.ReadLog();
    const tagMark go = marks["go" + size], end = marks["end" + size];
    // Every answer the peer's steps did not take while timed: lost ones stop the scenario,
    // repeated or swapped ones are counted here (the frame's own request at the start is not).
    EXPECT_EQ(end.refused - go.refused, 0) << "answers at " << size << " bytes refused by the peer";
    const double relay = rounds * 1e6 / (end.us - go.us);
    const double bare = (bareBefore.perSecond[s] + bareAfter.perSecond[s]) / 2;
    std::printf("[ relay ] %s bytes, %d round trips: peer -> Tovarin -> client -> Tovarin -> peer %.0f a second "
                "(%.3f ms each); two bare processes %.0f a second (%.0f before, %.0f after; %.3f ms each); "
                "relay / bare %.2f\n",
                size.c_str(), rounds, relay, 1000.0 / relay, bare, bareBefore.perSecond[s], bareAfter.perSecond[s],
                1000.0 / bare, relay / bare);
    RecordProperty("relay_per_s_" + size, int(relay));
    RecordProperty("bare_per_s_" + size, int(bare));
  }
}

}  // namespace
