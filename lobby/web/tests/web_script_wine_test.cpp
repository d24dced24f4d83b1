// The external object as a page's script meets it: the system's script engine, with the object
// named "external" as a page has it, reads the one property and fails on a name it lacks.
#include <windows.h>
#include <activscp.h>

#include <gtest/gtest.h>

#include <string>

#include "lobby/web/win/external_dispatch.h"

namespace {

// The parse interface of a 32-bit engine, which the import library leaves out.
const IID kActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
const CLSID kJScript = {0xF414C260, 0x6AC0, 0x11CF, {0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58}};

// The host side of the script engine: it hands over the external object when the engine asks for
// it by name, and counts the script errors reported to it.
class CScriptSite final : public IActiveScriptSite {
 public:
  explicit CScriptSite(IDispatch& external) : external_(external) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
      *object = static_cast<IActiveScriptSite*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The uses are counted but the last Release frees nothing, because the site is a member of the
  // test fixture.
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&uses_)); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&uses_)); }

  // Not answering leaves the engine on the system's default locale.
  HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
  // The type info output is cleared before the name is checked, so it is null on refusal as well
  // as on success: the object has none to give.
  HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    if (name == nullptr || std::wstring(name) != L"external") return TYPE_E_ELEMENTNOTFOUND;
    // The mask says what the engine wants. A request for type info alone succeeds without handing
    // out the object or adding a use.
    if ((mask & SCRIPTINFO_IUNKNOWN) != 0 && item != nullptr) {
      *item = &external_;
      // This use belongs to the engine, which releases it when it lets go of the item.
      external_.AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
  // A counter is enough for the tests, which look at whether an error arrived and not at its text.
  HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError*) override {
    ++errors;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

  int errors = 0;

 private:
  IDispatch& external_;
  // The first use stands for the fixture, which holds the site as a member.
  LONG uses_ = 1;
};

class ExternalFromScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialised on this thread.
    // That too has to be balanced by the CoUninitialize in TearDown.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(CoCreateInstance(kJScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                               reinterpret_cast<void**>(&script_)),
              S_OK)
        << "the system's script engine";
    ASSERT_EQ(script_->QueryInterface(kActiveScriptParse, reinterpret_cast<void**>(&parse_)), S_OK);
    // The order matters from here on. The engine fetches a named item by calling back through its
    // site, so the site is set before the name is added, and both are in place before the engine
    // is connected and runs code.
    ASSERT_EQ(parse_->InitNew(), S_OK);
    ASSERT_EQ(script_->SetScriptSite(&site_), S_OK);
    ASSERT_EQ(script_->AddNamedItem(L"external", SCRIPTITEM_ISVISIBLE), S_OK);
    ASSERT_EQ(script_->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  }
  // Runs even when an assertion in SetUp failed, hence the null checks. Close makes the engine
  // drop its site and named items while those members still exist, and the engine is released
  // before COM shuts down.
  void TearDown() override {
    if (parse_ != nullptr) parse_->Release();
    if (script_ != nullptr) {
      script_->Close();
      script_->Release();
    }
    CoUninitialize();
  }
  // Runs the code as an expression, so that its value comes back in `result`. The variant is
  // initialised first, which lets a caller clear it even after a failure. Exception details are
  // dropped; only the HRESULT is returned.
  HRESULT Evaluate(const wchar_t* code, VARIANT* result) {
    VariantInit(result);
    EXCEPINFO exception{};
    return parse_->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION, result, &exception);
  }

  // Declared before the site, which keeps a reference to it: members are destroyed in reverse
  // order, so the object outlives the site.
  CExternalDispatch external_;
  CScriptSite site_{external_};
  IActiveScript* script_ = nullptr;
  IActiveScriptParse* parse_ = nullptr;
};

TEST_F(ExternalFromScript, PropertyReadsWibble) {
  VARIANT result;
  ASSERT_EQ(Evaluate(L"external.xxyyzz", &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, L"Wibble");
  VariantClear(&result);
  // Joining the value to another string shows that the script can compute with it as ordinary
  // text.
  ASSERT_EQ(Evaluate(L"external.xxyyzz + '!'", &result), S_OK);
  EXPECT_STREQ(result.bstrVal, L"Wibble!");
  VariantClear(&result);
  EXPECT_EQ(site_.errors, 0);
}

// "abc" does not begin with "xx", so GetIDsOfNames refuses it and the engine has no id to invoke.
TEST_F(ExternalFromScript, NameItLacksIsAnError) {
  VARIANT result;
  EXPECT_NE(Evaluate(L"external.abc()", &result), S_OK);
  VariantClear(&result);
  // A lower bound, because how many times the engine reports one failure is its own affair.
  EXPECT_GE(site_.errors, 1) << "the page's script hears of it";
}

}  // namespace
