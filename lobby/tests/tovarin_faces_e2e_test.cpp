// Tovarin.exe with custom faces against the native test peer: a picture file chosen in the face
// dialog's file dialog goes up exactly as it is, the own panel shows it, and in a room another
// user's face (kept packed by the server) is fetched once and drawn at the user's chair. The
// friends tree shows the friends kept beside the program, without the own user.
#include "lobby/tests/tovarin_e2e.h"

#include <cstring>

#include "lobby/faces/face_gzip.h"
#include "tools/drive/png_image.h"

namespace {

using namespace e2e;

constexpr int kTableWidth = 240;
// Chair 2 of the generated table skin: its face square (51 pixels from (94, 143)); the face is
// drawn 32 x 32 one pixel inside.
constexpr POINT kChair2Face{95, 144};
constexpr DWORD kOwnId = 10001;
constexpr DWORD kOtherId = 3001;

// Quarters of the chosen picture: red, green / blue, yellow.
constexpr std::uint32_t kQuarter[4] = {0xE01010, 0x10C020, 0x1030E0, 0xF0D000};
// The other user's face: left half cyan, right half magenta-ish.
constexpr std::uint32_t kOtherLeft = 0x00C0C0, kOtherRight = 0xC000A0;

drive::tagRgbImage Filled(int side, const std::function<std::uint32_t(int, int)>& colour) {
  drive::tagRgbImage image;
  image.width = image.height = side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::uint32_t c = colour(x, y);
      image.rgb.push_back(std::uint8_t(c >> 16));
      image.rgb.push_back(std::uint8_t(c >> 8));
      image.rgb.push_back(std::uint8_t(c));
    }
  return image;
}

// A gzip file with a file name in its head, holding `data` in stored deflate blocks.
std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = {0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 0x0B};
  for (char c : std::string("face.png")) out.push_back(std::uint8_t(c));
  out.push_back(0);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
    const bool last = at + n >= data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(std::uint8_t(n));
    out.push_back(std::uint8_t(n >> 8));
    out.push_back(std::uint8_t(~n));
    out.push_back(std::uint8_t(~n >> 8));
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    at += n;
  } while (at < data.size());
  const std::uint32_t crc = FaceCrc32(data.data(), data.size()), size = std::uint32_t(data.size());
  for (std::uint32_t v : {crc, size})
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  return out;
}

bool WriteFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return ok;
}

std::vector<std::uint8_t> ReadFile(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) return bytes;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Channels within a small step of each other (halftone stretching rounds).
bool Near(std::uint32_t a, std::uint32_t b, int step = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > step) return false;
  return true;
}

std::string Hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof(text), "%06X", c);
  return text;
}

class TovarinFaces : public TovarinLogon {
 protected:
  void SetUp() override {
    TovarinLogon::SetUp();
    folder_ = ProgramFolder();
    faceFolder_ = folder_ + L"CustomFace\\";
    CreateDirectoryW(faceFolder_.c_str(), nullptr);
    for (const wchar_t* name : {L"10001_1.png", L"3001_1.png", L"MyFace.png"}) DeleteFileW((faceFolder_ + name).c_str());
    friends_ = folder_ + L"Zuzaduvor.dat";
    keptFriends_ = ReadFile(friends_);
    hadFriends_ = GetFileAttributesW(friends_.c_str()) != INVALID_FILE_ATTRIBUTES;
    chosen_ = folder_ + L"face_chosen_" + std::to_wstring(GetCurrentProcessId()) + L".png";
  }
  void TearDown() override {
    EndTestClient();
    TovarinLogon::TearDown();
    for (const wchar_t* name : {L"10001_1.png", L"3001_1.png", L"MyFace.png"}) DeleteFileW((faceFolder_ + name).c_str());
    DeleteFileW(chosen_.c_str());
    if (hadFriends_)
      WriteFile(friends_, keptFriends_);
    else
      DeleteFileW(friends_.c_str());
    DeleteFileW(drive::WindowsPathOf(base_ + ".other.png").c_str());
  }

  // The friends kept beside the program: a friend, a detested user, a stranger and the own user.
  void WriteFriends() {
    struct tagRecord {
      DWORD user, game, relation;
      const char* name;
    };
    const tagRecord records[] = {{3001, 4001, 1, "carl"}, {3002, 4002, 2, "dora"}, {kOwnId, 880001, 1, "demo"},
                                 {3005, 4005, 0, "erin"}};
    std::vector<std::uint8_t> file(4 + 176 * 4, 0);
    const DWORD count = 4;
    std::memcpy(file.data(), &count, 4);
    for (int i = 0; i < 4; ++i) {
      std::uint8_t* r = file.data() + 4 + 176 * i;
      std::memcpy(r + 0, &records[i].user, 4);
      std::memcpy(r + 4, &records[i].game, 4);
      std::memcpy(r + 12, &records[i].relation, 4);
      std::memcpy(r + 144, records[i].name, std::strlen(records[i].name));
    }
    ASSERT_TRUE(WriteFile(friends_, file));
  }

  void StartFacePeer() {
    // The other user's face as the server keeps it: packed.
    const drive::tagRgbImage other =
        Filled(100, [](int x, int) { return x < 50 ? kOtherLeft : kOtherRight; });
    ASSERT_TRUE(WriteFile(drive::WindowsPathOf(base_ + ".other.png"), Gzip(drive::EncodePng(other))));
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 6 4 1 0 77\n"
        "roomuser 9101 3001 4001 1 1 0 0 0 2 2 120 10 5 1 0 carl\n"
        "face 3001 " + base_ + ".other.png\n";
    StartPeerWith(conf, {}, 150);
  }

  std::vector<std::string> RecordLines() const {
    std::vector<std::string> lines;
    std::istringstream in(drive::ReadUnixFile(base_ + ".record"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : RecordLines()) n += line.find(part) != std::string::npos;
    return n;
  }

  // The upload as the peer received it: the chunks' bytes in order.
  std::vector<std::uint8_t> Uploaded() const {
    std::vector<std::uint8_t> file;
    for (const std::string& line : RecordLines()) {
      std::istringstream in(line);
      std::string connection, main, sub, size, hex;
      if (!(in >> connection >> main >> sub >> size) || main != "4" || sub != "100") continue;
      in >> hex;
      const std::vector<std::uint8_t> body = FromHex(hex);
      if (body.size() < 8) continue;
      if (body[7] != 0) file.clear();  // the first chunk
      file.insert(file.end(), body.begin() + 8, body.end());
    }
    return file;
  }

  // The picture of a window as the screen shows it.
  bool Shot(HWND hwnd, const wchar_t* name, drive::tagRgbImage& image) {
    const std::wstring path = drive::ArtifactFolder() + name;
    if (!drive::SaveWindowPng(hwnd, path)) return false;
    const std::vector<std::uint8_t> png = ReadFile(path);
    return drive::DecodeStoredPng(png.data(), png.size(), image);
  }

  std::wstring folder_, faceFolder_, friends_, chosen_;
  std::vector<std::uint8_t> keptFriends_;
  bool hadFriends_ = false;
};

// The file dialog the face dialog opened: `path` typed as the file name and opened.
struct tagOwned {
  DWORD pid;
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwnedDialog(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<tagOwned*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[16] = L"";
  GetClassNameW(hwnd, cls, 16);
  if (pid == f->pid && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == f->owner && lstrcmpW(cls, L"#32770") == 0) {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The file dialog the face dialog opened: `path` typed as the file name and opened.
bool ChooseInFileDialog(DWORD pid, HWND owner, const std::wstring& path) {
  tagOwned owned{pid, owner, nullptr};
  WaitFor([&] {
    EnumWindows(FindOwnedDialog, reinterpret_cast<LPARAM>(&owned));
    return owned.found != nullptr;
  }, 10000);
  HWND dialog = owned.found;
  if (dialog == nullptr) return false;
  // The file name box: the explorer dialog's combo (1148) or the old edit (1152).
  HWND name = drive::FindControl(dialog, 1148);
  if (name == nullptr) name = drive::FindControl(dialog, 1152);
  if (name == nullptr || !drive::SetControlText(name, path)) return false;
  return drive::ClickControl(drive::FindControl(dialog, IDOK), true);
}

TEST_F(TovarinFaces, ChosenPictureGoesUpShowsOnThePanelAndAnotherFaceComesOnceInARoom) {
  WriteFriends();
  const drive::tagRgbImage picture = Filled(100, [](int x, int y) { return kQuarter[(y < 50 ? 0 : 2) + (x < 50 ? 0 : 1)]; });
  ASSERT_TRUE(WriteFile(chosen_, drive::EncodePng(picture)));
  StartFacePeer();
  HWND frame = LogOnToFrame();
  ASSERT_NE(frame, nullptr) << Boxes();

  // The friends tree: the kept friends in their groups, the own record left out.
  {
    HWND tree = drive::FindControl(frame, 1020);
    ASSERT_NE(tree, nullptr);
    CRemoteTree remote(tree, lobby_.dwProcessId);
    ASSERT_TRUE(remote.Ready());
    const std::vector<std::string> texts = remote.Texts();
    const std::vector<std::string> expected = {"好友管理", "游戏好友", "carl [ 4001 ]", "黑名单", "dora [ 4002 ]",
                                               "陌生人", "erin [ 4005 ]"};
    EXPECT_EQ(texts, expected);
  }

  // 头像: the face dialog, then its file dialog.
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(frame, 1005), true));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleWindowOf(lobby_.dwProcessId, L"#32770", L"自定义头像")) != nullptr; },
                      10000));
  EXPECT_FALSE(IsWindowEnabled(drive::FindControl(dialog, 1086))) << "nothing chosen yet";
  EXPECT_FALSE(IsWindowEnabled(drive::FindControl(dialog, 1087))) << "no custom face yet";
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(dialog, 1085), true));
  ASSERT_TRUE(ChooseInFileDialog(lobby_.dwProcessId, dialog, chosen_));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(drive::FindControl(dialog, 1086)) != FALSE; }, 10000)) << Boxes();
  Sleep(300);
  drive::tagRgbImage shown;
  ASSERT_TRUE(Shot(dialog, L"face_dialog_chosen.png", shown));
  // The large preview at client (50, 75): find the client's place inside the window picture.
  {
    RECT window{};
    GetWindowRect(dialog, &window);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    for (int q = 0; q < 4; ++q) {
      const int x = dx + 50 + (q % 2 == 0 ? 25 : 75), y = dy + 75 + (q < 2 ? 25 : 75);
      ASSERT_LT(x, shown.width);
      ASSERT_LT(y, shown.height);
      EXPECT_TRUE(Near(shown.Pixel(x, y), kQuarter[q], 2)) << q << " " << Hex(shown.Pixel(x, y));
    }
  }

  ASSERT_TRUE(drive::ClickControl(drive::FindControl(dialog, 1086), true));
  ASSERT_TRUE(WaitFor([&] { return Boxes().find("自定义头像上传成功！") != std::string::npos; }, 20000))
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  // The peer holds exactly the chosen picture: its upload decodes to the file's pixels.
  const std::vector<std::uint8_t> uploaded = Uploaded();
  drive::tagRgbImage received;
  ASSERT_TRUE(drive::DecodeStoredPng(uploaded.data(), uploaded.size(), received)) << uploaded.size();
  EXPECT_EQ(received.width, 100);
  EXPECT_EQ(received.height, 100);
  EXPECT_TRUE(received.rgb == picture.rgb) << "pixel for pixel";
  EXPECT_GE(Count(" 4 100 "), 2) << "chunks of 2048 bytes";
  // The own face under its new version, and the own panel drawing it.
  EXPECT_EQ(ReadFile(faceFolder_ + L"10001_1.png"), uploaded);
  EXPECT_TRUE(IsWindowEnabled(drive::FindControl(dialog, 1087))) << "now there is a face to delete";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  HWND panel = drive::FindControl(frame, 272);
  ASSERT_NE(panel, nullptr);
  Sleep(500);
  drive::tagRgbImage own;
  ASSERT_TRUE(Shot(panel, L"user_panel_custom_face.png", own));
  for (int q = 0; q < 4; ++q) {
    const int x = 5 + (q % 2 == 0 ? 9 : 27), y = 5 + (q < 2 ? 9 : 27);
    EXPECT_TRUE(Near(own.Pixel(x, y), kQuarter[q])) << q << " " << Hex(own.Pixel(x, y));
  }

  // A room: the other user's face is fetched once, unpacked, and drawn at the chair; the own
  // face is kept already and not fetched.
  ASSERT_TRUE(DoubleClickServerItem(frame, "测试棋", "测试房1"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (grid = drive::FindControlByClass(frame, L"PelmirantTableGrid", 0)) != nullptr &&
                                   IsWindowVisible(grid); }, 20000)) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW((faceFolder_ + L"3001_1.png").c_str()) != INVALID_FILE_ATTRIBUTES; },
                      15000)) << drive::ReadUnixFile(base_ + ".record");
  Sleep(1500);
  EXPECT_EQ(Count(" 4 101 4 b90b0000"), 1) << "fetched once";
  EXPECT_EQ(Count(" 4 101 4 11270000"), 0) << "the own face is not fetched";
  const std::vector<std::uint8_t> kept = ReadFile(faceFolder_ + L"3001_1.png");
  ASSERT_GE(kept.size(), 4u);
  EXPECT_EQ(kept[0], 0x89) << "kept unpacked: a PNG";
  EXPECT_EQ(kept[1], 'P');
  drive::tagRgbImage tables;
  ASSERT_TRUE(Shot(grid, L"room_custom_face.png", tables));
  RECT client{};
  GetClientRect(grid, &client);
  const int margin = (client.right % kTableWidth) / 4;
  const std::uint32_t left = tables.Pixel(margin + kChair2Face.x + 6, kChair2Face.y + 16);
  const std::uint32_t right = tables.Pixel(margin + kChair2Face.x + 26, kChair2Face.y + 16);
  EXPECT_TRUE(Near(left, kOtherLeft)) << Hex(left);
  EXPECT_TRUE(Near(right, kOtherRight)) << Hex(right);
}

}  // namespace
