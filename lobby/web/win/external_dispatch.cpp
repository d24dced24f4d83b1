/*
 * Implements a script object by hand, without a type library: a script's name is first turned into
 * an id by GetIDsOfNames, and that id is then passed to Invoke, which makes the text. Both steps
 * use the same constant id, so all accepted names lead to one value. The use count is interlocked
 * and does not control the object's lifetime.
 */
#include "lobby/web/win/external_dispatch.h"

HRESULT CExternalDispatch::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CExternalDispatch::AddRef() { return ULONG(InterlockedIncrement(&uses_)); }

// The application owns the object: the last Release does not free it.
ULONG CExternalDispatch::Release() { return ULONG(InterlockedDecrement(&uses_)); }

HRESULT CExternalDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }

HRESULT CExternalDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT CExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
  if (count > 0 && (names == nullptr || ids == nullptr)) return E_POINTER;
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    const wchar_t* name = names[i];
    // The first two characters are checked for the terminator before the comparison, which reads
    // exactly two. "x" stops at name[1], so nothing past its end is read.
    const bool known = name != nullptr && name[0] != L'\0' && name[1] != L'\0' &&
                       CompareStringW(locale, NORM_IGNOREWIDTH, name, 2, L"xx", 2) == CSTR_EQUAL;
    ids[i] = known ? kExternalDispId : DISPID_UNKNOWN;
    // Set once and not reset, so a known name later in the list does not hide an unknown one
    // before it.
    if (!known) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT CExternalDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                  UINT*) {
  if (id != kExternalDispId) return DISP_E_MEMBERNOTFOUND;
  if ((flags & DISPATCH_PROPERTYGET) != 0 && result != nullptr) {
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(L"Wibble");
    // On failure the type goes back to empty, so the caller is not handed a string variant without
    // a string.
    if (result->bstrVal == nullptr) {
      result->vt = VT_EMPTY;
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}
