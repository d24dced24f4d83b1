// The object the lobby's web pages reach as their external object (window.external). One lives
// for the whole run, owned by the application: its use count is kept but never frees it. It
// answers one property, and a page that asks for anything else is told so.
#pragma once

#include <windows.h>
#include <oaidl.h>

// The one dispatch id it knows: names beginning "xx", read as a property.
inline constexpr DISPID kExternalDispId = 12345;

class CExternalDispatch final : public IDispatch {
 public:
  CExternalDispatch() = default;
  CExternalDispatch(const CExternalDispatch&) = delete;
  CExternalDispatch& operator=(const CExternalDispatch&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  // Each name whose first two characters are "xx" (in the given locale, any width) gets the
  // known id; every other gets DISPID_UNKNOWN and the call says DISP_E_UNKNOWNNAME.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  // The known id read as a property gives the text "Wibble". An id it does not know is refused
  // (DISP_E_MEMBERNOTFOUND), never reported as done.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  ULONG UseCount() const { return uses_; }

 private:
  LONG uses_ = 0;
};
