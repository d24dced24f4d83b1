// The web panels' objects through their COM interfaces, as a page and the browser call them:
// the external object's names and its one property, and the site's document host answers.
#include "lobby/web/win/web_host_site.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Simplified Chinese with the default sort order. GetIDsOfNames compares under this locale; Invoke
// takes it too but ignores it.
LCID Chinese() { return MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT); }

// Looks up a single name and returns its id, with the call's own result on request. The id starts
// at 0, which is neither kExternalDispId nor DISPID_UNKNOWN (-1), so a call that left it unwritten
// would fail the comparisons in the tests. The const_cast only meets the COM signature: the lookup
// reads the name and does not write to it.
DISPID IdOf(IDispatch* dispatch, const wchar_t* name, HRESULT* result = nullptr) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  const HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, Chinese(), &id);
  if (result != nullptr) *result = hr;
  return id;
}

TEST(ExternalDispatch, NamesBeginningXxAreTheOneProperty) {
  CExternalDispatch external;
  struct tagCase {
    const wchar_t* name;
    bool known;
  };
  // Each case probes one part of the rule. "xx" needs nothing after it, "x" and the empty name are
  // too short, "axx" has the pair in the wrong place, and "XXa" fails because the comparison
  // ignores width but not case.
  for (const tagCase& c : {tagCase{L"xxyyzz", true}, tagCase{L"xx", true},
                           tagCase{L"\xFF58\xFF58" L"a", true},  // full-width x x: width is ignored
                           tagCase{L"x\xFF58", true}, tagCase{L"XXa", false}, tagCase{L"abc", false},
                           tagCase{L"x", false}, tagCase{L"", false}, tagCase{L"axx", false}}) {
    // Starts as a failure, so an S_OK seen below must have come from the call.
    HRESULT hr = E_FAIL;
    const DISPID id = IdOf(&external, c.name, &hr);
    // The length is printed because a narrow test stream cannot show a wide name as text.
    EXPECT_EQ(id, c.known ? kExternalDispId : DISPID_UNKNOWN) << std::wstring(c.name).size();
    EXPECT_EQ(hr, c.known ? S_OK : DISP_E_UNKNOWNNAME);
  }
  // Several names at once: every one gets its id, the call says one was unknown.
  LPOLESTR names[3] = {const_cast<LPOLESTR>(L"xxa"), const_cast<LPOLESTR>(L"abc"), const_cast<LPOLESTR>(L"xxb")};
  DISPID ids[3] = {};
  EXPECT_EQ(external.GetIDsOfNames(IID_NULL, names, 3, Chinese(), ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kExternalDispId);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(ids[2], kExternalDispId);
}

TEST(ExternalDispatch, PropertyGivesWibbleAndUnknownIdsAreRefused) {
  CExternalDispatch external;
  IDispatch* dispatch = &external;
  const DISPID id = IdOf(dispatch, L"xxyyzz");
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  // The text is made only when the property flag is set and there is a result to fill. A failure
  // stops the test here, before bstrVal is read from a variant that may hold no string.
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, Chinese(), DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, L"Wibble");
  // The string was allocated for the caller, who has to free it.
  VariantClear(&result);
  // A method call on the known id has nothing to give back, and succeeds.
  EXPECT_EQ(dispatch->Invoke(id, IID_NULL, Chinese(), DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  // -1, 0 and 12346, the last just one above the known 12345: the id has to match exactly.
  for (DISPID other : {DISPID(DISPID_UNKNOWN), DISPID(0), DISPID(12346)}) {
    VARIANT untouched;
    VariantInit(&untouched);
    EXPECT_EQ(dispatch->Invoke(other, IID_NULL, Chinese(), DISPATCH_PROPERTYGET, &none, &untouched, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND)
        << other;
    // The id is checked before the result is touched, so a refused call leaves the caller's
    // variant as it was.
    EXPECT_EQ(untouched.vt, VT_EMPTY);
  }
  // With no type information on offer, a caller has to go through GetIDsOfNames and Invoke.
  UINT count = 7;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), E_NOTIMPL);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(dispatch->GetTypeInfo(0, Chinese(), &info), E_NOTIMPL);
}

TEST(ExternalDispatch, CountsUsesAndIsNeverFreedByThem) {
  CExternalDispatch external;
  void* object = nullptr;
  ASSERT_EQ(external.QueryInterface(IID_IDispatch, &object), S_OK);
  EXPECT_EQ(object, static_cast<IDispatch*>(&external));
  ASSERT_EQ(external.QueryInterface(IID_IUnknown, &object), S_OK);
  // The count starts at 0, not at the usual 1 of a COM object, so the two successful queries above
  // make exactly 2.
  EXPECT_EQ(external.UseCount(), 2u);
  // A refused query adds no use and clears the pointer. The two releases below therefore bring the
  // count from 2 to 0.
  EXPECT_EQ(external.QueryInterface(IID_IOleClientSite, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(external.Release(), 1u);
  EXPECT_EQ(external.Release(), 0u);
  // Still alive: the application owns it.
  EXPECT_EQ(external.AddRef(), 1u);
  EXPECT_EQ(IdOf(&external, L"xxq"), kExternalDispId);
}

TEST(WebHostSite, DocumentHostAnswersAsTheLobbyWants) {
  CExternalDispatch external;
  CWebHostManager manager(external);
  EXPECT_EQ(manager.CreateSite(), nullptr) << "not before the manager is enabled";
  manager.Enable();
  manager.Enable();
  ASSERT_TRUE(manager.Enabled());
  // The site starts with one use, held by this test. The query for the handler makes it two, and
  // the query back through the handler makes three until `back` is released.
  CWebHostSite* site = manager.CreateSite();
  ASSERT_NE(site, nullptr);
  IDocHostUIHandler* handler = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)), S_OK);
  IOleClientSite* back = nullptr;
  ASSERT_EQ(handler->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&back)), S_OK)
      << "the handler's IUnknown is the site's";
  // Going from site to handler and back must end at the same pointer, or the two would not count
  // as one COM object.
  EXPECT_EQ(back, static_cast<IOleClientSite*>(site));
  back->Release();

  POINT at{10, 10};
  // S_OK tells the browser that the host has dealt with the menu, so it does not bring up its own.
  EXPECT_EQ(handler->ShowContextMenu(0, &at, nullptr, nullptr), S_OK) << "no menu is shown";
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_EQ(handler->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, DWORD(DOCHOSTUIFLAG_NO3DBORDER));
  EXPECT_EQ(info.dwDoubleClick, DWORD(DOCHOSTUIDBLCLK_DEFAULT));
  EXPECT_EQ(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(handler->HideUI(), S_OK);
  EXPECT_EQ(handler->UpdateUI(), S_OK);
  EXPECT_EQ(handler->EnableModeless(TRUE), E_NOTIMPL);
  EXPECT_EQ(handler->OnDocWindowActivate(TRUE), E_NOTIMPL);
  EXPECT_EQ(handler->OnFrameWindowActivate(TRUE), E_NOTIMPL);
  EXPECT_EQ(handler->ResizeBorder(nullptr, nullptr, TRUE), E_NOTIMPL);
  MSG msg{};
  // S_FALSE means the key was not handled here, which leaves it to the browser.
  EXPECT_EQ(handler->TranslateAccelerator(&msg, nullptr, 0), S_FALSE);
  // This and the three output pointers below start as 1, an address that is never followed.
  // Finding null afterwards proves that the handler cleared the output even though it returned a
  // failure.
  LPOLESTR key = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(handler->GetOptionKeyPath(&key, 0), E_NOTIMPL);
  EXPECT_EQ(key, nullptr);
  IDropTarget* drop = reinterpret_cast<IDropTarget*>(1);
  EXPECT_EQ(handler->GetDropTarget(nullptr, &drop), E_NOTIMPL);
  EXPECT_EQ(drop, nullptr);
  LPWSTR url = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(handler->TranslateUrl(0, const_cast<LPWSTR>(L"http://x/"), &url), E_NOTIMPL);
  EXPECT_EQ(url, nullptr);
  IDataObject* data = reinterpret_cast<IDataObject*>(1);
  EXPECT_EQ(handler->FilterDataObject(nullptr, &data), E_NOTIMPL);
  EXPECT_EQ(data, nullptr);

  // The page's external object, with a use added, reached through IDispatch as a script does.
  IDispatch* page = nullptr;
  // The count goes from 0 to 1 here and returns to 0 at page->Release(), which shows that the site
  // itself holds no counted use of the object.
  ASSERT_EQ(handler->GetExternal(&page), S_OK);
  EXPECT_EQ(page, static_cast<IDispatch*>(&external));
  EXPECT_EQ(external.UseCount(), 1u);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(L"xxyyzz")};
  DISPID id = 0;
  ASSERT_EQ(page->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(page->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            S_OK);
  EXPECT_STREQ(result.bstrVal, L"Wibble");
  VariantClear(&result);
  page->Release();
  EXPECT_EQ(external.UseCount(), 0u);

  // The handler passes Release on to the site, so this takes the shared count from 2 to 1. The
  // next call takes it to 0 and deletes the site together with the handler inside it; neither
  // pointer may be used after that.
  EXPECT_EQ(handler->Release(), 1u);
  EXPECT_EQ(site->Release(), 0u);
}

}  // namespace
