// Test component modules: one source, built several times with a different behaviour each.
#include "common/tests/dlls/test_thing.h"

namespace {

struct CThing final : ITestThing {
  // Runs inside the module that allocated the object, so new and delete use the same heap.
  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    // The pointer travels as void*, so it must be cast to the very interface type the caller will
    // cast it back to.
    if (InterfaceMatches(iid, version, IID_ITestThing, VER_INTERFACE_DEFAULT)) return static_cast<ITestThing*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  int COMPONENT_CALL Answer(int x) override { return x * 2 + 1; }
};

}  // namespace

#if defined(TEST_COMPONENT_GOOD)
// The macros pick one behaviour per build; the last branch has no CreateTestThing, which gives the
// loader a module without the wanted export.
COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateTestThing, {
  CThing* t = new CThing;
  void* p = t->QueryInterface(iid, version);
  if (p == nullptr) t->Release();
  return p;
})
#elif defined(TEST_COMPONENT_THROWS)
COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateTestThing, {
  (void)iid;
  if (version == VER_INTERFACE_DEFAULT) throw "配置文件损坏";
  throw 7;
})
#else
COMPONENT_EXPORT int COMPONENT_CALL SomethingElse() { return 1; }
#endif
