// The loader against real modules in the program's folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/component_loader.h"
#include "common/tests/dlls/test_thing.h"

namespace {

// GetModuleHandleW does not raise the module's reference count, so asking does not itself keep the
// DLL mapped.
bool ModuleIsMapped(const wchar_t* name) { return GetModuleHandleW(name) != nullptr; }

}  // namespace

TEST(ComponentLoaderWine, GoodFactoryGivesWorkingObject) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateTestThing", "TestCompGood");
  ASSERT_TRUE(loader.LoadComponent()) << loader.GetError();
  ITestThing* thing = loader.Get<ITestThing>();
  ASSERT_NE(thing, nullptr);
  // Answer doubles and adds one, 20 * 2 + 1 = 41, worked out inside the DLL.
  EXPECT_EQ(thing->Answer(20), 41);
  EXPECT_TRUE(ModuleIsMapped(L"TestCompGood.dll"));
  loader.UnloadComponent();
  EXPECT_FALSE(ModuleIsMapped(L"TestCompGood.dll"));
}

TEST(ComponentLoaderWine, MissingModule) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateTestThing", "NoSuchModule");
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "“NoSuchModule”模块加载失败");
}

TEST(ComponentLoaderWine, ModuleOutsideProgramFolderIsNotSearched) {
  // kernel32 is on the search path but not in the program's folder.
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateTestThing", "kernel32");
  // Asking Windows for the bare name would succeed, as kernel32 is mapped in every Win32 process;
  // the failure shows that the folder path was used.
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "“kernel32”模块加载失败");
}

TEST(ComponentLoaderWine, MissingExportKeepsModuleUntilUnload) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateTestThing", "TestCompNoExport");
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "找不到组件创建函数“CreateTestThing”");
  // The export lookup fails after the load has succeeded, so the DLL stays mapped until
  // UnloadComponent.
  EXPECT_TRUE(ModuleIsMapped(L"TestCompNoExport.dll"));
  loader.UnloadComponent();
  EXPECT_FALSE(ModuleIsMapped(L"TestCompNoExport.dll"));
}

TEST(ComponentLoaderWine, VersionMismatchGivesNoObject) {
  // The factory runs and makes an object, but its QueryInterface rejects this version, so the
  // factory releases it and returns null.
  CComponentLoader loader(IID_ITestThing, 0x08010200, "CreateTestThing", "TestCompGood");
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "调用函数“CreateTestThing”生成对象失败");
  EXPECT_EQ(loader.GetInterface(), nullptr);
}

TEST(ComponentLoaderWine, ThrowingFactory) {
  CComponentLoader loader(IID_ITestThing, VER_INTERFACE_DEFAULT, "CreateTestThing", "TestCompThrows");
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "由于“配置文件损坏”，组件创建失败");
}

TEST(ComponentLoaderWine, FactoryThrowingSomethingElse) {
  // This module throws text for the default version and an int for any other, so the version here
  // selects the throw without a message.
  CComponentLoader loader(IID_ITestThing, 0x08010000, "CreateTestThing", "TestCompThrows");
  EXPECT_FALSE(loader.LoadComponent());
  EXPECT_STREQ(loader.GetError(), "组件创建函数“CreateTestThing”产生未知异常错误，组件创建失败");
}
