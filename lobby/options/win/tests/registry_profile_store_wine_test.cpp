// The settings store on the real registry, under a key of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lobby/options/global_settings.h"
#include "lobby/options/win/registry_profile_store.h"
#include "lobby/options/secret_store.h"

namespace {

// Sealing is tested with the real protector elsewhere; here it only has to round-trip.
class CMarkProtector final : public ISecretProtector {
 public:
  // XOR with a constant undoes itself, so Unprotect repeats the same step: 0xFE becomes 0xA4 and
  // then 0xFE again. The output is replaced, not appended to.
  bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) override {
    sealed.assign(data, data + size);
    for (BYTE& b : sealed) b ^= 0x5A;
    return true;
  }
  bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) override {
    data.assign(sealed, sealed + size);
    for (BYTE& b : data) b ^= 0x5A;
    return true;
  }
};

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs at the same time out of each other's key. The longest name is
    // 13 letters plus 10 digits, which fits the 32 bytes with its NUL.
    std::snprintf(key_, sizeof(key_), "PelmirantTest%lu", GetCurrentProcessId());
    store_ = std::make_unique<CRegistryProfileStore>(HKEY_CURRENT_USER, key_, "Tovarin");
  }
  void TearDown() override {
    wchar_t path[64];
    // The store is given only the bare key name, while the delete needs the whole path under
    // Software. Both prefixes must change together, or the test key stays behind in the user's
    // registry.
    std::swprintf(path, 64, L"Software\\PelmirantTest%lu", GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, path);
  }
  char key_[32];
  std::unique_ptr<CRegistryProfileStore> store_;
};

}  // namespace

TEST_F(RegistryStore, ValuesRoundTripByKind) {
  ASSERT_TRUE(store_->WriteInt("GlobalOption", "Level", -7));
  ASSERT_TRUE(store_->WriteString("GlobalOption", "名称", "中文文字"));
  // The leading zero and the bytes above 0x7F would be lost or altered if the value were handled
  // as text.
  const BYTE blob[5] = {0, 1, 2, 0xFE, 0xFF};
  ASSERT_TRUE(store_->WriteBinary("UserInfo\\1001", "Token", blob, sizeof(blob)));
  int n = 0;
  EXPECT_TRUE(store_->ReadInt("GlobalOption", "Level", n));
  EXPECT_EQ(n, -7);
  std::string s;
  EXPECT_TRUE(store_->ReadString("GlobalOption", "名称", s));
  EXPECT_EQ(s, "中文文字");
  std::vector<BYTE> b;
  EXPECT_TRUE(store_->ReadBinary("UserInfo\\1001", "Token", b));
  EXPECT_EQ(b, std::vector<BYTE>(blob, blob + 5));
  // A value of another kind reads as missing and leaves the output alone.
  n = 42;
  EXPECT_FALSE(store_->ReadInt("GlobalOption", "名称", n));
  EXPECT_EQ(n, 42);
  EXPECT_FALSE(store_->ReadString("Missing", "x", s));
}

TEST_F(RegistryStore, SectionsListAndDeleteWithEverythingBeneath) {
  store_->WriteInt("UserInfo\\1001", "a", 1);
  // Writing two levels down also makes 1002 itself, and the listing must give 1002 and not the
  // path beneath it.
  store_->WriteInt("UserInfo\\1002\\deep", "b", 2);
  auto names = store_->ListSubsections("UserInfo");
  // Sorted first, so the check doesn't depend on the order in which the registry lists keys.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1001", "1002"}));
  EXPECT_TRUE(store_->DeleteSection("UserInfo\\1002"));
  EXPECT_EQ(store_->ListSubsections("UserInfo"), std::vector<std::string>{"1001"});
  EXPECT_TRUE(store_->DeleteEntry("UserInfo\\1001", "a"));
  int n = 0;
  EXPECT_FALSE(store_->ReadInt("UserInfo\\1001", "a", n));
  EXPECT_FALSE(store_->DeleteSection("")) << "the program's own key is not a section";
  EXPECT_FALSE(store_->WriteInt("\\..", "x", 1));
}

TEST_F(RegistryStore, OptionsStoreSavesAndLoadsThroughTheRegistry) {
  CMarkProtector protector;
  CGlobalSettings saved(*store_, protector);
  saved.LoadGlobalSettings();
  saved.m_wBossHotKey = 0x0241;
  saved.m_cbAutoSit = 0;
  std::strcpy(saved.m_Proxy.szPassword, "proxy-secret");
  ASSERT_TRUE(saved.SaveGlobalSettings());
  // A second object on the same store starts without the first one's members, so the values
  // checked below must have come through the registry.
  CGlobalSettings loaded(*store_, protector);
  loaded.LoadGlobalSettings();
  EXPECT_EQ(loaded.m_wBossHotKey, 0x0241);
  EXPECT_EQ(loaded.m_cbAutoSit, 0);
  EXPECT_STREQ(loaded.m_Proxy.szPassword, "proxy-secret");
  // A null section lists the top level under the program's own key.
  const std::vector<std::string> sections = store_->ListSubsections(nullptr);
  EXPECT_NE(std::find(sections.begin(), sections.end(), "GlobalOption"), sections.end());
}
