// How the lobby hosts its web browsers: every browser's control site answers the document host
// questions itself (no context menu, no 3D border, the lobby's external object to scripts), and
// the manager that makes those sites is enabled once for the whole run. The browser control is
// the system's; where it has no engine the pages stay empty and only these objects exist.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <mshtmhst.h>

#include "lobby/web/win/external_dispatch.h"

// A browser's control site with the document host handler added. The handler's IUnknown goes
// to the site, so both are one COM object.
class CWebHostSite final : public IOleClientSite {
 public:
  // `external`: the application's external object, handed to every page.
  explicit CWebHostSite(CExternalDispatch& external);
  CWebHostSite(const CWebHostSite&) = delete;
  CWebHostSite& operator=(const CWebHostSite&) = delete;

  // IUnknown: IOleClientSite and IDocHostUIHandler.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IOleClientSite.
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  IDocHostUIHandler* DocHostUIHandler() { return &handler_; }

 private:
  ~CWebHostSite() = default;

  class CHandler final : public IDocHostUIHandler {
   public:
    explicit CHandler(CWebHostSite& site) : site_(site) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return site_.QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return site_.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return site_.Release(); }
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override;

   private:
    CWebHostSite& site_;
  };

  LONG uses_ = 1;
  CExternalDispatch& external_;
  CHandler handler_{*this};
};

// The lobby's control-container manager: makes the sites of its browsers. Enabled at start-up;
// the login dialog enables it again, which changes nothing.
class CWebHostManager {
 public:
  explicit CWebHostManager(CExternalDispatch& external) : external_(external) {}

  void Enable() { enabled_ = true; }
  bool Enabled() const { return enabled_; }
  // A new site with one use held by the caller; null before the manager is enabled.
  CWebHostSite* CreateSite();

 private:
  CExternalDispatch& external_;
  bool enabled_ = false;
};
