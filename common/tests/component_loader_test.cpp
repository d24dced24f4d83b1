/*
 * Runs CComponentLoader against CFakeHost, an in-memory module host whose modules are maps from
 * export name to factory function, so no real DLL is needed. Objects and host write to the shared
 * g_events log, from which the reload test reads the order of loading, release and freeing; the
 * host's load count shows whether loads were matched by frees. Other tests fix the exact error
 * text of each failure and whether the module stays loaded after it.
 */
#include "common/component_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr GUID IID_ITestThing = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

std::vector<std::string> g_events;

struct CThing final : IUnknownEx {
  int id;
  explicit CThing(int i) : id(i) {}
  // Logs before the delete, since id is gone afterwards.
  void COMPONENT_CALL Release() override {
    g_events.push_back("release " + std::to_string(id));
    delete this;
  }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_ITestThing, VER_INTERFACE_DEFAULT)) return this;
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
};

int g_next = 1;
void* COMPONENT_CALL GoodFactory(const GUID& iid, DWORD version) {
  CThing* t = new CThing(g_next++);
  void* p = t->QueryInterface(iid, version);
  // The object does not answer to this id or version, so the factory must release it here; nobody
  // else holds a pointer to it.
  if (p == nullptr) t->Release();
  return p;
}
void* COMPONENT_CALL TextThrower(const GUID&, DWORD) { throw "磁盘已满"; }
void* COMPONENT_CALL OtherThrower(const GUID&, DWORD) { throw 42; }

class CFakeHost final : public IModuleHost {
 public:
  std::map<std::string, std::map<std::string, ComponentFactory>> modules;
  int loaded = 0;
  void* Load(const char* module) override {
    auto it = modules.find(module);
    if (it == modules.end()) return nullptr;
    ++loaded;
    g_events.push_back(std::string("load ") + module);
    // The handle is the address of the module's export map, which Find casts back; map nodes do
    // not move when other modules are added.
    return &it->second;
  }
  ComponentFactory Find(void* handle, const char* name) override {
    auto* exports = static_cast<std::map<std::string, ComponentFactory>*>(handle);
    auto it = exports->find(name);
    return it == exports->end() ? nullptr : it->second;
  }
  void Free(void*) override {
    --loaded;
    g_events.push_back("free");
  }
};

class ComponentLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and would otherwise carry events over from an earlier test.
    g_events.clear();
    host.modules["Good"] = {{"CreateThing", &GoodFactory}, {"Throw", &TextThrower}, {"Other", &OtherThrower}};
  }
  CFakeHost host;
};

}  // namespace

TEST_F(ComponentLoader, LoadsAndKeepsObject) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateThing", "Good", &host);
  ASSERT_TRUE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "");
  ASSERT_NE(loader.Get<CThing>(), nullptr);
}

TEST_F(ComponentLoader, ReloadReleasesObjectAndFreesModuleFirst) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateThing", "Good", &host);
  ASSERT_TRUE(loader.LoadComponent());
  // Copied before the reload, which deletes the object.
  const int first = loader.Get<CThing>()->id;
  ASSERT_TRUE(loader.LoadComponent());
  ASSERT_GE(g_events.size(), 4u);
  // Entry 0 is the first load. The object must go before its module, because in a real DLL its
  // code lives there.
  EXPECT_EQ(g_events[1], "release " + std::to_string(first));
  EXPECT_EQ(g_events[2], "free");
  EXPECT_EQ(g_events[3], "load Good");
  EXPECT_EQ(host.loaded, 1);
  loader.UnloadComponent();
  EXPECT_EQ(host.loaded, 0);
  EXPECT_EQ(loader.GetInterface(), nullptr);
}

struct FailCase {
  const char* module;
  const char* factory;
  DWORD version;
  const char* error;
  bool moduleStaysLoaded;
};

class ComponentLoaderFailures : public ComponentLoader, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ComponentLoaderFailures, KeepsTheText) {
  const FailCase& c = GetParam();
  CComponentLoader loader(IID_ITestThing, c.version, c.factory, c.module, &host);
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), c.error);
  EXPECT_EQ(loader.GetInterface(), nullptr);
  // A module that did load stays so after a later step fails, until UnloadComponent frees it and
  // clears the error text.
  EXPECT_EQ(loader.IsModuleLoaded(), c.moduleStaysLoaded);
  loader.UnloadComponent();
  EXPECT_EQ(host.loaded, 0);
  EXPECT_STREQ(loader.GetError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComponentLoaderFailures,
    ::testing::Values(FailCase{"Missing", "CreateThing", VER_INTERFACE_DEFAULT, "“Missing”模块加载失败", false},
                      FailCase{"..\\Good", "CreateThing", VER_INTERFACE_DEFAULT, "“..\\Good”模块加载失败", false},
                      FailCase{"Good", "NoSuch", VER_INTERFACE_DEFAULT, "找不到组件创建函数“NoSuch”", true},
                      FailCase{"Good", "CreateThing", 0x08020100, "调用函数“CreateThing”生成对象失败", true},
                      FailCase{"Good", "Throw", VER_INTERFACE_DEFAULT, "由于“磁盘已满”，组件创建失败", true},
                      FailCase{"Good", "Other", VER_INTERFACE_DEFAULT,
                               "组件创建函数“Other”产生未知异常错误，组件创建失败", true}));

TEST_F(ComponentLoader, ErrorTextIsCutOnCharacterBoundary) {
  std::string longName(200, 'x');
  longName[124] = '\xB4';  // a lead byte whose trail would fall past the field
  longName[125] = '\xC5';
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateThing", longName.c_str(), &host);
  // The host has no such module, so the long name ends up in the load-failure text, which must be
  // cut to at most 127 bytes and still keep more than 100.
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_LE(std::strlen(loader.GetError()), 127u);
  EXPECT_GT(std::strlen(loader.GetError()), 100u);
}

// Separators, a drive colon and the parent folder would let a name lead out of the program's
// folder, so they are refused, as is the empty name.
TEST(BareModuleName, RefusesPaths) {
  EXPECT_TRUE(IsBareModuleName("Sonteral"));
  EXPECT_FALSE(IsBareModuleName(""));
  EXPECT_FALSE(IsBareModuleName("..\\x"));
  EXPECT_FALSE(IsBareModuleName("a/b"));
  EXPECT_FALSE(IsBareModuleName("C:x"));
  EXPECT_FALSE(IsBareModuleName(".."));
}
