// How a crowded room feels: Tovarin.exe enters a room of the native test peer that holds many
// users (10,000 by default, ROOM_FILL_USERS to change) and 1,000 tables. Printed, not asserted:
// the time until the user list holds them all, against a bare Winsock reader of the same room in
// this process; and the answer times of the lobby's main window to a message sent every 10 ms
// from this process while the room opens (the click to the first row) and while it fills,
// against the same probe on the idle lobby. Asserted:
// the list holds exactly every user, the own user first, in the list's order, and a header click
// sorts it by that column both ways.
#include <winsock2.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "lobby/rooms/seat_rules.h"
#include "lobby/rooms/user_list_cells.h"
#include "lobby/tests/tovarin_e2e.h"
#include "platform/sonteral/framing.h"

namespace {

using namespace e2e;

constexpr int kTables = 1000;
constexpr int kChairs = 4;
constexpr int kListId = 1056;
// The list's columns as the peer sends them: name, table, score, wins, losses, draws, escapes.
constexpr WORD kColumnIds[] = {3, 101, 211, 200, 201, 202, 203};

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

struct tagSample {
  double at;
  double took;
};

// Sends WM_NULL to a window every 10 ms (or at once when the last answer took longer) and keeps
// when each was sent and how long its answer took.
class CAnswerProbe {
 public:
  explicit CAnswerProbe(HWND target) : target_(target) {}
  ~CAnswerProbe() { Stop(); }

  void Start() {
    stop_ = false;
    thread_ = std::thread([this] {
      double next = NowMs();
      while (!stop_) {
        const double sent = NowMs();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(target_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        const double answered = NowMs();
        samples_.push_back({sent, answered - sent});
        next += 10.0;
        if (next > answered) Sleep(DWORD(next - answered));
        else next = answered;
      }
    });
  }
  std::vector<tagSample> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return samples_;
  }

 private:
  HWND target_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<tagSample> samples_;
};

struct tagSpread {
  std::size_t count = 0;
  double median = 0;
  double p90 = 0;
  double max = 0;
  double maxAt = 0;  // when the longest answer's message was sent
};

tagSpread SpreadOf(const std::vector<tagSample>& samples, double from, double to) {
  std::vector<double> took;
  tagSpread spread;
  for (const tagSample& s : samples)
    if (s.at >= from && s.at <= to) {
      took.push_back(s.took);
      if (s.took >= spread.max) spread.max = s.took, spread.maxAt = s.at;
    }
  spread.count = took.size();
  if (took.empty()) return spread;
  std::sort(took.begin(), took.end());
  spread.median = took[took.size() / 2];
  spread.p90 = took[took.size() * 9 / 10];
  return spread;
}

// Texts of a list view's cells in another process.
class CRemoteList {
 public:
  CRemoteList(HWND list, DWORD pid) : list_(list) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) remote_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~CRemoteList() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  bool Ready() const { return remote_ != nullptr; }

  std::string Text(int row, int column) {
    auto* base = static_cast<BYTE*>(remote_);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(base + 512);
    item.cchTextMax = 256;
    SIZE_T n = 0;
    if (!WriteProcessMemory(process_, base, &item, sizeof(item), &n)) return {};
    const LRESULT length = SendMessageW(list_, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(base));
    wchar_t text[257] = {};
    if (length > 0 && !ReadProcessMemory(process_, base + 512, text, sizeof(wchar_t) * 256, &n)) return {};
    return winui::WideToGbk(text);
  }

  // The centre of a header item, in the header's client coordinates.
  bool HeaderItemCentre(HWND header, int index, POINT* centre) {
    SIZE_T n = 0;
    if (!SendMessageW(header, HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(remote_))) return false;
    RECT rect{};
    if (!ReadProcessMemory(process_, remote_, &rect, sizeof(rect), &n)) return false;
    *centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return true;
  }

 private:
  HWND list_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;
};

// The peer's users: names in another order than the arrivals, some members, scores spread.
struct tagFillUser {
  tagUserData record;
  std::string line;
};

std::vector<tagFillUser> MakeUsers(int count) {
  std::vector<tagFillUser> users;
  users.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    tagUserData d = EmptyUserData();
    d.dwAccountNo = DWORD(100000 + i);
    d.dwPlayNo = DWORD(500000 + i);
    d.cbVipLevel = BYTE(i % 97 == 0 ? 1 + i % 4 : 0);
    const int seat = i / 2;  // every other user sits, while the tables last
    const bool seated = i % 2 == 0 && seat < kTables * kChairs;
    d.wTableNo = WORD(seated ? seat / kChairs : INVALID_TABLE);
    d.wSeatNo = WORD(seated ? seat % kChairs : INVALID_CHAIR);
    d.cbState = BYTE(seated ? PLAYER_SEATED : PLAYER_IN_ROOM);
    d.lPoints = LONG((long long)i * 7919 % 20011) - 5000;
    d.lWins = i % 13;
    d.lLosses = i % 7;
    d.lDraws = i % 3;
    d.lEscapes = i % 11 == 0 ? 1 : 0;
    std::snprintf(d.szUserName, sizeof(d.szUserName), "u%06d", int((long long)i * 7919 % 1000003));
    char line[192];
    std::snprintf(line, sizeof(line), "roomuser 9101 %lu %lu 1 0 %u 0 %u %u %u %ld %ld %ld %ld %ld %s\n",
                  (unsigned long)d.dwAccountNo, (unsigned long)d.dwPlayNo, unsigned(d.cbVipLevel), unsigned(d.wTableNo),
                  unsigned(d.wSeatNo), unsigned(d.cbState), long(d.lPoints), long(d.lWins), long(d.lLosses),
                  long(d.lDraws), long(d.lEscapes), d.szUserName);
    users.push_back({d, line});
  }
  return users;
}

// Logs on to the room as `userId` with plain Winsock and reads until the logon's burst ends.
// The milliseconds it took and the arrivals seen, or a negative time when it failed.
double BareRoomRead(const std::string& address, DWORD userId, const char* password, int* arrivals) {
  *arrivals = 0;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9101);
  to.sin_addr.s_addr = inet_addr(address.c_str());
  const double start = NowMs();
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
    closesocket(s);
    return -1;
  }
  char digest[LS_DIGEST_LEN];
  MD5HexText(password, digest);
  const tagRoomLogon logon = BuildRoomLogon(userId, digest, tagMachineSerial{});
  BYTE frame[sonteral::kMaxFrameSize];
  const std::size_t n = sonteral::EncodeFrame(RS_GROUP_LOGON, RS_LOGON_REQUEST, &logon, sizeof(logon), frame);
  send(s, reinterpret_cast<const char*>(frame), int(n), 0);
  sonteral::CFrameDecoder decoder;
  bool finished = false, broken = false;
  char buffer[16384];
  while (!finished && !broken) {
    const int got = recv(s, buffer, sizeof(buffer), 0);
    if (got <= 0) break;
    broken = !decoder.Feed(buffer, std::size_t(got), [&](WORD main, WORD sub, const void*, WORD) {
      if (main == RS_GROUP_USER && sub == RS_USER_COME) ++*arrivals;
      if (main == RS_GROUP_LOGON && sub == RS_LOGON_FINISH) finished = true;
      return !finished;
    });
  }
  const double took = NowMs() - start;
  closesocket(s);
  return finished ? took : -1;
}

class RoomFillBench : public TovarinLogon {
 protected:
  void TearDown() override {
    EndTestClient();
    TovarinLogon::TearDown();
  }

  void StartFillPeer(const std::vector<tagFillUser>& users) {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "account bare bare123 10002 880002 3 0 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 " + std::to_string(kTables) + " " + std::to_string(kChairs) + " 1 0 77\n";
    for (const tagFillUser& u : users) conf += u.line;
    const std::wstring path = drive::WindowsPathOf(base_ + ".conf");
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_,
                                     "--record", base_ + ".record", "--lifetime", "1500"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 30000)) << peer_.ReadLog();
  }

  // Double-clicks the room in the server tree; the time of the click, or a negative one.
  double ClickRoom() {
    HWND tree = drive::FindControl(frame_, 1019);
    if (tree == nullptr) return -1;
    CRemoteTree remote(tree, lobby_.dwProcessId);
    HTREEITEM kind = remote.Find("测试棋");
    if (kind == nullptr) return -1;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kind));
    HTREEITEM server = remote.Find("测试房1");
    if (server == nullptr) return -1;
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(server));
    RECT rect{};
    if (!remote.ItemRect(server, &rect)) return -1;
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree, &centre);
    SetForegroundWindow(frame_);
    Sleep(200);
    SetCursorPos(centre.x, centre.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const double at = NowMs();
    SendInput(2, inputs, sizeof(INPUT));
    Sleep(60);
    SendInput(2, inputs, sizeof(INPUT));
    return at;
  }

  void CollectRows(CRemoteList& remote, int rows, int column, std::vector<std::string>* out) {
    out->clear();
    for (int r = 0; r < rows; ++r) out->push_back(remote.Text(r, column));
  }

  // Every adjacent pair of rows in the list's order for the column and direction.
  void ExpectOrdered(const std::vector<std::string>& names, WORD columnId, BYTE direction, const char* what) {
    int wrong = 0;
    for (std::size_t i = 1; i < names.size() && wrong < 5; ++i) {
      const auto a = byName_.find(names[i - 1]), b = byName_.find(names[i]);
      if (a == byName_.end() || b == byName_.end()) continue;  // counted elsewhere
      const bool aOwn = a->second.dwAccountNo == 10001, bOwn = b->second.dwAccountNo == 10001;
      if (CompareUserRows(a->second, aOwn, b->second, bOwn, columnId, direction) > 0) {
        ADD_FAILURE() << what << ": row " << i - 1 << " " << names[i - 1] << " before row " << i << " " << names[i];
        ++wrong;
      }
    }
  }

  HWND frame_ = nullptr;
  std::map<std::string, tagUserData> byName_;
};

TEST_F(RoomFillBench, ACrowdedRoomFillsTheListWhileTheLobbyKeepsAnswering) {
  const int userCount = EnvInt(L"ROOM_FILL_USERS", 10000);
  const DWORD waitMs = DWORD(EnvInt(L"ROOM_FILL_WAIT_S", 240)) * 1000;
  const std::vector<tagFillUser> users = MakeUsers(userCount);
  for (const tagFillUser& u : users) byName_[u.record.szUserName] = u.record;
  tagUserData own = EmptyUserData();
  own.dwAccountNo = 10001;
  own.cbVipLevel = 1;
  std::snprintf(own.szUserName, sizeof(own.szUserName), "demo");
  byName_["demo"] = own;
  ASSERT_EQ(byName_.size(), users.size() + 1) << "names must be unique";
  StartFillPeer(users);

  // The floor: the same burst read by a bare socket, before the lobby comes (the peer forgets
  // the bare user when its link closes).
  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  int bareArrivals = 0;
  const double bareMs = BareRoomRead(address_, 10002, "bare123", &bareArrivals);
  WSACleanup();
  ASSERT_GT(bareMs, 0) << peer_.ReadLog();
  EXPECT_EQ(bareArrivals, userCount + 1);
  Sleep(300);

  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return (frame_ = Frame()) != nullptr; }, 30000)) << Boxes();
  Sleep(1000);

  HANDLE lobby = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, lobby_.dwProcessId);
  PROCESS_MEMORY_COUNTERS before{};
  if (lobby != nullptr) GetProcessMemoryInfo(lobby, &before, sizeof(before));

  CAnswerProbe probe(frame_);
  const double probeStart = NowMs();
  probe.Start();
  Sleep(1000);
  const double clicked = ClickRoom();
  ASSERT_GT(clicked, 0) << "room not found in the tree";

  // Found without asking the lobby: window enumeration and visibility are the system's.
  HWND list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    HWND grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
    if (grid == nullptr || !IsWindowVisible(grid)) return false;
    list = drive::FindControl(GetParent(grid), kListId);
    return list != nullptr;
  }, 60000)) << Boxes();
  const LRESULT expected = userCount + 1;
  double full = 0, firstRow = 0;
  LRESULT count = 0;
  const double waitStart = NowMs();
  while (NowMs() - waitStart < waitMs) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60000, &result)) count = LRESULT(result);
    if (count > 0 && firstRow == 0) firstRow = NowMs();
    if (count >= expected) {
      full = NowMs();
      break;
    }
    Sleep(5);
  }
  Sleep(1000);
  const std::vector<tagSample> samples = probe.Stop();
  PROCESS_MEMORY_COUNTERS after{};
  if (lobby != nullptr) GetProcessMemoryInfo(lobby, &after, sizeof(after));
  if (lobby != nullptr) CloseHandle(lobby);
  ASSERT_GT(full, 0) << "the list held " << count << " of " << expected << " rows after " << waitMs / 1000 << " s";

  const tagSpread idle = SpreadOf(samples, probeStart, clicked - 1);
  const tagSpread opening = SpreadOf(samples, clicked, firstRow);
  const tagSpread filling = SpreadOf(samples, firstRow, full);
  const double fillMs = full - clicked;
  std::printf("[ room fill ] %d users, %d tables: list full %.0f ms after the click (%.2f ms a user); "
              "bare socket read of the same burst %.0f ms (fill / bare %.2f)\n",
              userCount, kTables, fillMs, fillMs / userCount, bareMs, fillMs / bareMs);
  std::printf("[ room fill ] the first row %.0f ms after the click, the list full %.0f ms after the first row\n",
              firstRow - clicked, full - firstRow);
  std::printf("[ room fill ] main window answer, idle: median %.2f ms, max %.2f ms (%zu samples)\n", idle.median,
              idle.max, idle.count);
  std::printf("[ room fill ] main window answer, opening the room: median %.2f ms, max %.2f ms (sent %.0f ms after "
              "the click) (%zu samples)\n",
              opening.median, opening.max, opening.maxAt - clicked, opening.count);
  if (filling.count == 0)
    std::printf("[ room fill ] main window answer, filling: no samples (the list filled within one probe period)\n");
  else
    std::printf("[ room fill ] main window answer, filling: median %.2f ms (x%.2f idle), 90%% within %.2f ms, "
                "max %.2f ms (x%.2f idle, sent %.0f ms after the first row) (%zu samples)\n",
                filling.median, idle.median > 0 ? filling.median / idle.median : 0.0, filling.p90, filling.max,
                idle.max > 0 ? filling.max / idle.max : 0.0, filling.maxAt - firstRow, filling.count);
  std::printf("[ room fill ] lobby working set +%.1f MB (%.2f KB a user)\n",
              (double(after.WorkingSetSize) - double(before.WorkingSetSize)) / 1048576.0,
              (double(after.WorkingSetSize) - double(before.WorkingSetSize)) / 1024.0 / userCount);
  RecordProperty("fill_ms", int(fillMs));
  RecordProperty("bare_ms", int(bareMs));
  RecordProperty("answer_median_us", int(filling.median * 1000));
  RecordProperty("answer_max_us", int(filling.max * 1000));
  RecordProperty("opening_answer_max_us", int(opening.max * 1000));

  drive::SaveWindowPng(GetParent(list), drive::ArtifactFolder() + L"room_fill.png");

  // Exactly every user once, the own user first, in the list's order (name, direction 0).
  CRemoteList remote(list, lobby_.dwProcessId);
  ASSERT_TRUE(remote.Ready());
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), expected);
  std::vector<std::string> names;
  CollectRows(remote, int(expected), 0, &names);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "demo");
  const std::set<std::string> shown(names.begin(), names.end());
  EXPECT_EQ(shown.size(), names.size()) << "a user shown twice";
  int unknown = 0;
  for (const std::string& n : names) unknown += byName_.count(n) == 0;
  EXPECT_EQ(unknown, 0);
  ExpectOrdered(names, 3, 0, "by name");
  // Rows show their own user's cells.
  for (int r : {1, int(expected) / 2, int(expected) - 1}) {
    const tagUserData& u = byName_[names[std::size_t(r)]];
    EXPECT_EQ(remote.Text(r, 2), UserListCellText(211, u)) << "row " << r;
    EXPECT_EQ(remote.Text(r, 1), UserListCellText(101, u)) << "row " << r;
  }

  // A click on the score header sorts by score in the current direction (0: highest first),
  // the next click the other way.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  POINT centre{};
  ASSERT_TRUE(remote.HeaderItemCentre(header, 2, &centre));
  const BYTE directions[] = {0, 1};
  for (BYTE direction : directions) {
    const std::string firstBefore = remote.Text(1, 0);
    drive::PostWindowMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    drive::PostWindowMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(WaitFor([&] { return remote.Text(1, 0) != firstBefore; }, 10000)) << "direction " << int(direction);
    CollectRows(remote, int(expected), 0, &names);
    EXPECT_EQ(names[0], "demo");
    ExpectOrdered(names, 211, direction, direction == 0 ? "score, highest first" : "score, lowest first");
  }
}

}  // namespace
