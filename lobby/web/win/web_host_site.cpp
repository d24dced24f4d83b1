/*
 * Connects a browser control to the lobby. The manager makes a site only once enabled; the browser
 * then asks the site for its document host handler, and through that handler gets display settings
 * and the object for page scripts. Site and handler share one use count, and the site deletes
 * itself when it reaches zero. Optional requests are declined with their output pointers cleared.
 */
#include "lobby/web/win/web_host_site.h"

CWebHostSite::CWebHostSite(CExternalDispatch& external) : external_(external) {}

HRESULT CWebHostSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
    *object = static_cast<IDocHostUIHandler*>(&handler_);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // One place counts for both interfaces, since the handler lives inside the site and has no count
  // of its own.
  AddRef();
  return S_OK;
}

ULONG CWebHostSite::AddRef() { return ULONG(InterlockedIncrement(&uses_)); }

ULONG CWebHostSite::Release() {
  // The count is kept in a local because `uses_` is gone once the site has been deleted.
  const LONG left = InterlockedDecrement(&uses_);
  if (left == 0) delete this;
  return ULONG(left);
}

HRESULT CWebHostSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT CWebHostSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT CWebHostSite::CHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT CWebHostSite::CHandler::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return E_NOTIMPL;
}

HRESULT CWebHostSite::CHandler::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (target != nullptr) *target = nullptr;
  return E_NOTIMPL;
}

HRESULT CWebHostSite::CHandler::GetExternal(IDispatch** dispatch) {
  if (dispatch == nullptr) return E_POINTER;
  *dispatch = &site_.external_;
  // The browser receives a counted pointer and has to release it. The object itself belongs to the
  // application.
  site_.external_.AddRef();
  return S_OK;
}

HRESULT CWebHostSite::CHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CWebHostSite::CHandler::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

// The new site's count already stands at one, so the caller owns that use without calling AddRef
// and must release it.
CWebHostSite* CWebHostManager::CreateSite() { return enabled_ ? new CWebHostSite(external_) : nullptr; }
