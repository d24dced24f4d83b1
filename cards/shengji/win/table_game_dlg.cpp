/*
 * Joins the model to its windows and carries traffic both ways: the windows' messages reach the
 * model through WindowProc, and the model's requests for dialogs come back through the view port.
 * The leave dialogs also answer by message, so the model does not handle their windows itself.
 */
#include "cards/shengji/win/table_game_dlg.h"

#include "cards/shengji/win/shj_win_res.h"

namespace shengji {

namespace {

constexpr UINT UM_SHJ_IGNORED = 0x40F;

bool IsShjMessage(UINT msg) {
  return (msg >= UM_SHJ_START && msg <= UM_SHJ_LEAVE_REPLY) || msg == UM_SHJ_CALL ||
         (msg >= UM_SHJ_CARD_PICKED && msg <= UM_SHJ_COUNTER_PICK) || msg == UM_SHJ_IGNORED;
}

}  // namespace

CTableGameDlg::CTableGameDlg(EShjEdition edition, const char* title)
    : CKaldrisGameDlg(m_gameView, IDI_SHJ_GAME, IDM_SHJ_GAME_OPTION, title),
      m_gameView(edition),
      m_model(edition, *this, m_port) {
  m_gameView.AttachModel(m_model);
  AttachGame(m_model);
}

// The windows go first, while the model, the view and this class's WindowProc can still take the
// messages that destruction sends. Once this body ends, the members are destroyed in turn.
CTableGameDlg::~CTableGameDlg() {
  m_replies.clear();
  if (m_leaveRequest.IsWindow()) m_leaveRequest.DestroyWindow();
  if (IsWindow()) DestroyWindow();
}

bool CTableGameDlg::InitGameWindow() {
  DressFrame();
  m_leaveRequest.SetOwner(m_hWnd);
  if (!m_model.InitGameWindow()) return false;
  // The view starts as after a reset: the side buttons shown and disabled.
  m_model.ResetView();
  return true;
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsShjMessage(msg)) {
    // Here lParam points to the sender's text, which need only last while the sender waits. A
    // click on the leave button comes with wParam 0 and goes to OnViewMessage instead.
    if (msg == UM_SHJ_LEAVE && wParam == 1 && lParam != 0) {
      m_model.OnLeaveText(reinterpret_cast<const char*>(lParam));
    } else if (msg == UM_SHJ_LEAVE_REPLY) {
      // Only a dialog still in the list answers; it goes once its answer is sent.
      const auto it = m_replies.find(unsigned(wParam));
      if (it != m_replies.end()) {
        m_model.OnLeaveReply(unsigned(wParam), lParam != 0);
        m_replies.erase(it);
      }
    } else {
      m_model.OnViewMessage(msg, unsigned(wParam));
    }
    return 0;
  }
  return CKaldrisGameDlg::WindowProc(msg, wParam, lParam);
}

bool CTableGameDlg::CViewPort::RunSettingsDialog(tagShjSettings& settings) {
  CSettingsDlg dialog;
  dialog.m_bSound = settings.sound;
  dialog.m_bAllowLookon = settings.allowLookon;
  dialog.m_nCardSpace = settings.cardSpacing;
  if (dialog.DoModal(m_dlg.m_hWnd) != IDOK) return false;
  settings.sound = dialog.m_bSound;
  settings.allowLookon = dialog.m_bAllowLookon;
  settings.cardSpacing = dialog.m_nCardSpace;
  return true;
}

void CTableGameDlg::CViewPort::ShowLeaveRequestDialog() {
  CLeaveRequestDlg& dialog = m_dlg.m_leaveRequest;
  if (!dialog.IsWindow() && !dialog.Create(m_dlg.m_hWnd)) return;
  dialog.ShowWindow(SW_SHOW);
}

void CTableGameDlg::CViewPort::OpenLeaveReply(unsigned id, const char* question, const char* reason) {
  auto dialog = std::make_unique<CLeaveReplyDlg>(m_dlg.m_hWnd, id);
  if (!dialog->Create(m_dlg.m_hWnd)) return;
  dialog->ShowRequest(question, reason);
  // Storing the dialog destroys an older one under the same id. A dialog that could not be created
  // never gets here, so that request has no entry.
  m_dlg.m_replies[id] = std::move(dialog);
}

}  // namespace shengji
