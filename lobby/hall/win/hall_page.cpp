/*
 * Runs the hall page's window: it carries out the logon's requests on the socket, the wait window,
 * the face files and the web panel, and hands socket events, timer ticks and commands back to
 * logon_. OnInitDialog prepares the panel, buttons and skin before the logon starts, and Layout
 * does nothing until ready_ is set. LoadHallSkin decides between the pictured and the plain look,
 * which Layout and OnPaint then follow. Connect and Send fail until CreateConnection has filled
 * connection_ from socketLoader_.
 */
#include "lobby/hall/win/hall_page.h"

#include <cstdio>
#include <cstring>

#include "lobby/app/win/lobby_context.h"
#include "lobby/app/res/lobby_resource.h"
#include "lobby/faces/win/face_picture_file.h"
#include "lobby/hall/win/status_window.h"
#include "platform/vastrel/win/skin_manager.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

// logon_ receives the page while web_, connection_ and the buttons are not yet constructed, so a
// call back from its constructor would reach members that do not exist.
CHallPage::CHallPage(IHallHost& host, ILogonForm& form, const IProfileStore& profile, lobby::CLobbyContext& context,
                     CServerTreeModel& tree, const char* defaultHost)
    : CDialog(IDD_HALL_PAGE),
      host_(host),
      context_(context),
      logon_(*this, form, *this, profile, context.m_serverList, tree, context.m_ownUser, defaultHost),
      sink_(*this),
      socketLoader_(IID_ITcpConnection, VER_TCP_CONNECTION, "CreateTCPSocket", "Sonteral") {}

namespace {

// Border widths of the plain page, drawn without its picture.
constexpr tagEncircleInfo kPlainBorder{28, 2, 2, 2};
constexpr int kPlainButtonWidth = 60;
// Index i means the same button here, in kButtonTexts and in buttons_, so a reorder must touch all
// of them.
constexpr int kButtonIds[] = {IDC_HALL_BACK, IDC_HALL_FORWARD, IDC_HALL_PORTAL, IDC_HALL_REFRESH};
const char* const kButtonTexts[] = {"后退", "前进", "主页", "刷新"};

}  // namespace

// The wait window goes only if this page is its owner, so a room's window stays. The connection is
// closed and dropped before the unload because it comes from that component.
CHallPage::~CHallPage() {
  web_.DestroyBrowser();
  StatusHolder().HideWaitStatus(this);
  if (connection_ != nullptr) connection_->Close();
  connection_ = nullptr;
  socketLoader_.UnloadComponent();
}

bool CHallPage::CreatePage(HWND parent) { return Create(parent); }

bool CHallPage::OnInitDialog() {
  // Where the system has no web engine the panel stays an empty pane; the lobby goes on.
  web_.Create(m_hWnd, IDC_HALL_WEB, RECT{0, 0, 0, 0});
  NavigateHallBrowser(LOBBY_SERVICE_SITE, false);
  // Attaching comes before the skin is loaded, since LoadHallSkin skips a button without a window.
  for (int i = 0; i < kSkinButtons; ++i) buttons_[i].Attach(GetDlgItem(kButtonIds[i]));
  // ready_ is still false, so the Relayout inside moves nothing; the Layout call at the end places
  // everything once.
  UpdateHallSkin();
  logon_.BeginLogon();
  ready_ = true;
  RECT client;
  GetClientRect(m_hWnd, &client);
  Layout(client.right, client.bottom);
  return false;
}

// Null means either an id outside kButtonIds, such as IDC_HALL_STOP, or a button whose window was
// never attached. Callers treat both as a plain button.
const CSkinButton* CHallPage::Button(int id) const {
  for (int i = 0; i < kSkinButtons; ++i)
    if (kButtonIds[i] == id && buttons_[i].GetSafeHwnd() != nullptr) return &buttons_[i];
  return nullptr;
}

void CHallPage::UpdateHallSkin() { LoadHallSkin(CCaskelManager::GetResourceModule(), context_.m_hallSkin); }

void CHallPage::LoadHallSkin(HINSTANCE module, const tagHallSkin& record) {
  for (int i = 0; i < HALL_SKIN_PICTURES; ++i) {
    // The old picture goes first, so a null module or a zero id leaves the slot empty instead of
    // keeping the last skin's picture.
    pictures_[i].Destroy();
    if (module != nullptr && record.dwResource[i] != 0) pictures_[i].LoadFromResource(module, record.dwResource[i]);
  }
  border_.ImageFrame.Destroy();
  hasBorder_ = false;
  const UINT borderId = record.dwResource[HALL_SKIN_BORDER];
  if (module != nullptr && borderId != 0 && border_.ImageFrame.LoadFromResource(module, borderId))
    hasBorder_ = CSkinAide::GetEncircleInfo(border_.ImageFrame, borderInfo_);
  // A border counts only when it both loads and yields its widths. Otherwise the plain widths
  // replace whatever an earlier skin left in borderInfo_, so Layout does not work with stale
  // numbers.
  if (!hasBorder_) {
    border_.ImageFrame.Destroy();
    borderInfo_ = kPlainBorder;
  }
  for (int i = 0; i < kSkinButtons; ++i) {
    CSkinButton& button = buttons_[i];
    if (button.GetSafeHwnd() == nullptr) continue;
    const int entry = HallButtonSkinEntry(kButtonIds[i]);
    // A negative entry means the record has no place for this button; it becomes 0, the same as a
    // place without a picture.
    const UINT picture = entry >= 0 ? UINT(record.dwResource[entry]) : 0;
    const bool loaded = module != nullptr && picture != 0 && button.SetButtonImage(picture, module);
    if (!loaded) button.ClearButtonImage();
    // The pictures carry the buttons' signs; the plain face needs the text.
    ::SetWindowTextW(button.GetSafeHwnd(), winui::GbkToWide(loaded ? "" : kButtonTexts[i]).c_str());
  }
  // New border widths or button pictures can change every position, so the layout is redone before
  // the repaint.
  Relayout();
  if (IsWindow()) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CHallPage::Relayout() {
  if (!IsWindow()) return;
  RECT client;
  GetClientRect(m_hWnd, &client);
  Layout(client.right, client.bottom);
}

void CHallPage::Layout(int cx, int cy) {
  if (!ready_) return;
  const CSkinButton* first = Button(IDC_HALL_BACK);
  const bool pictured = first != nullptr && !first->Image().IsNull();
  // The picture is a strip with the button's states side by side, so one button is the strip's
  // width divided by the state count. The back button's width serves for the whole row.
  const int w = pictured ? first->Image().GetWidth() / SKIN_BUTTON_STATES : kPlainButtonWidth;
  tagHallLayout layout;
  // When no layout is possible for this size, the panel and buttons stay where they were.
  if (!LayoutHallPage(borderInfo_.nTBorder, borderInfo_.nBBorder, borderInfo_.nLBorder, borderInfo_.nRBorder, w, cx,
                      cy, layout))
    return;
  web_.MoveWindow(layout.web.x, layout.web.y, layout.web.cx, layout.web.cy);
  // The order must match the indexes of layout.nButtonX. The stop button comes last and has no
  // skin, so it takes the plain branch below.
  const int order[HALL_BUTTONS] = {IDC_HALL_BACK, IDC_HALL_FORWARD, IDC_HALL_PORTAL, IDC_HALL_REFRESH, IDC_HALL_STOP};
  for (int i = 0; i < HALL_BUTTONS; ++i) {
    HWND button = GetDlgItem(order[i]);
    if (button == nullptr) continue;
    const CSkinButton* skinned = Button(order[i]);
    // A pictured button is only moved and keeps its size. A plain one is also sized, to 60 - 4 =
    // 56 by 24.
    if (skinned != nullptr && !skinned->Image().IsNull())
      SetWindowPos(button, nullptr, layout.nButtonX[i], layout.nButtonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      MoveWindow(button, layout.nButtonX[i], layout.nButtonY, kPlainButtonWidth - 4, 24, TRUE);
  }
}

void CHallPage::OnSize(UINT, int width, int height) { Layout(width, height); }

bool CHallPage::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  CBrush back(CreateSolidBrush(CCaskelManager::GetColour(SKIN_COLOUR_BACK, RGB(236, 244, 252))));
  FillRect(dc, &client, back.Get());
  return true;
}

void CHallPage::OnPaint(CPaintDC& dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Without a border, or when drawing it fails, a thin line around the client area takes its
  // place.
  if (hasBorder_ && CSkinAide::DrawEncircleFrame(dc, client, border_, borderInfo_)) return;
  CBrush line(CreateSolidBrush(RGB(120, 160, 200)));
  FrameRect(dc, &client, line.Get());
}

bool CHallPage::OnCommand(WORD id, WORD code, HWND control) {
  // The logon gets the first look at a command. Commands it sends through PostCommand come back
  // this way too, after the current handler has returned.
  if (logon_.OnCommand(id)) return true;
  switch (id) {
    case IDC_HALL_HOME: NavigateHallBrowser(LOBBY_SERVICE_SITE, false); return true;
    case IDC_HALL_REFRESH: NavigateHallBrowser(LOBBY_TEST_WEB_HOST "/saysay", false); return true;
    case IDC_HALL_PORTAL: NavigateHallBrowser(context_.GetPortalAddress(), false); return true;
    case IDC_HALL_BACK:
    case IDC_HALL_FORWARD:
    case IDC_HALL_STOP:
      return true;  // nothing to go back to in an empty pane
    default: return CDialog::OnCommand(id, code, control);
  }
}

void CHallPage::NavigateHallBrowser(const char* address, bool enable) {
  // A null address or a missing panel is ignored, so callers need not check for either.
  if (address == nullptr || web_.GetSafeHwnd() == nullptr) return;
  web_.Navigate(address);
  if (enable) web_.EnableBrowser(true);
}

// The page's own address is the owner key; HideWait and the destructor must pass the same one or
// the hide is refused.
void CHallPage::ShowWait(const char* text) { StatusHolder().ShowWaitStatus(text, this); }

void CHallPage::HideWait() { StatusHolder().HideWaitStatus(this); }

int CHallPage::ShowMessage(const char* text, const char* caption, unsigned style) {
  return winui::ShowMessageBox(nullptr, text, caption, style);
}

void CHallPage::ShowAccountNotice() {
  winui::ShowMessageBox(nullptr, "登录服务器连接失败，请稍后再试或留意网站公告！", kHallCaption, MB_ICONINFORMATION);
}

void CHallPage::SetPortalAddress(const char* address) { context_.SetPortalAddress(address); }

void CHallPage::SetWebCookies() { context_.SetWebCookies(); }

void CHallPage::FetchLobby() { context_.FetchGameClient(kLobbyCaption, 0); }

std::wstring CHallPage::FaceFolder() const {
  char folder[300];
  // No separator is added, so m_workFolder has to end with one.
  std::snprintf(folder, sizeof(folder), "%sCustomFace", context_.m_workFolder);
  return winui::GbkToWide(folder);
}

// An empty result means the name could not be formatted; each caller tests for it before touching
// the disk.
std::wstring CHallPage::FacePath(DWORD userId, DWORD version) const {
  char path[400];
  if (!FormatFaceFileName(path, sizeof(path), context_.m_workFolder, userId, version)) return std::wstring();
  return winui::GbkToWide(path);
}

bool CHallPage::OwnFaceFileLoads(DWORD userId, DWORD version) {
  const std::wstring path = FacePath(userId, version);
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Only presence counts: a directory of that name is refused, and the file's contents are not
  // read.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CHallPage::WriteFaceFile(DWORD userId, DWORD version, const BYTE* data, DWORD size) {
  const std::wstring path = FacePath(userId, version);
  if (path.empty()) return false;
  // The result is ignored because the folder may already exist; if it really is missing,
  // CreateFileW fails next.
  CreateDirectoryW(FaceFolder().c_str(), nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, data, size, &written, nullptr) && written == size;
  CloseHandle(file);
  // Half a face would be shown as a broken picture: none is better.
  if (!whole) DeleteFileW(path.c_str());
  return whole;
}

void CHallPage::DeleteFaceFile(DWORD userId, DWORD version) {
  const std::wstring path = FacePath(userId, version);
  if (!path.empty()) DeleteFileW(path.c_str());
}

// If the file cannot be opened, out keeps its old contents; a later failure clears it.
bool CHallPage::ReadUploadFile(std::vector<BYTE>& out) {
  const std::wstring path = FaceFolder() + L"\\MyFace.png";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  // The size is checked before the buffer is allocated, so an oversized file is never read.
  bool ok = size != INVALID_FILE_SIZE && size <= LS_FACE_MAX_SIZE;
  if (ok) {
    out.assign(size, 0);
    DWORD read = 0;
    // An empty file succeeds with an empty out and skips ReadFile.
    ok = size == 0 || (ReadFile(file, out.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  if (!ok) out.clear();
  return ok;
}

// Turns the upload file into the stored face of this version, replacing one already there;
// MyFace.png is gone afterwards.
bool CHallPage::MoveUploadFile(DWORD userId, DWORD version) {
  const std::wstring path = FacePath(userId, version);
  if (path.empty()) return false;
  const std::wstring upload = FaceFolder() + L"\\MyFace.png";
  return MoveFileExW(upload.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Goes the other way: the stored face is decoded and written out as MyFace.png, where
// ReadUploadFile looks for it.
bool CHallPage::PrepareReupload(DWORD userId, DWORD version) {
  const std::wstring path = FacePath(userId, version);
  tagFacePicture picture;
  if (path.empty() || !LoadFacePictureFile(path.c_str(), picture)) return false;
  return WriteFaceUpload(picture, (FaceFolder() + L"\\MyFace.png").c_str());
}

void CHallPage::OnTimer(UINT_PTR id) {
  if (id == kFaceTimer) logon_.OnFaceTimer();
}

// Repeated calls keep the existing connection. connection_ is set only once the sink is accepted,
// and a failure unloads the component, so the next call starts afresh.
bool CHallPage::CreateConnection() {
  if (connection_ != nullptr) return true;
  if (!socketLoader_.LoadComponent()) return false;
  auto* connection = socketLoader_.Get<ITcpConnection>();
  if (connection == nullptr || !connection->SetSink(static_cast<IUnknownEx*>(&sink_))) {
    socketLoader_.UnloadComponent();
    return false;
  }
  connection_ = connection;
  return true;
}

bool CHallPage::IsLinked() const { return connection_ != nullptr && connection_->GetState() == SOCKET_STATE_LINKED; }

// connection_ stays set, so Connect can be called again without another CreateConnection.
void CHallPage::Close() {
  if (connection_ != nullptr) connection_->Close();
}

void CHallPage::SetProxy(BYTE kind, const tagProxySettings& proxy) {
  // For PROXY_NONE the settings are withheld and null is passed.
  if (connection_ != nullptr) connection_->SetProxy(kind, kind == PROXY_NONE ? nullptr : &proxy);
}

int CHallPage::Connect(const char* host, WORD port) {
  return connection_ != nullptr ? connection_->Connect(host, port) : -1;
}

bool CHallPage::Send(WORD main, WORD sub, const void* data, WORD size) {
  return connection_ != nullptr && connection_->Send(main, sub, data, size);
}

// The pointers handed out are not counted: the sink is a member of the page, and its Release does
// nothing.
void* CHallPage::CSocketSink::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_ISocketEvents, VER_SOCKET_EVENTS)) return static_cast<ISocketEvents*>(this);
  if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
  return nullptr;
}

void CHallPage::CSocketSink::OnLink(int error, IUnknownEx*) { page_.logon_.OnLink(error); }

void CHallPage::CSocketSink::OnShut(BYTE reason, IUnknownEx*) { page_.logon_.OnShut(reason); }

bool CHallPage::CSocketSink::OnRead(DWORD command, const void* data, WORD size, IUnknownEx*) {
  return page_.logon_.OnRead(command, data, size);
}
