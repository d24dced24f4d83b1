/*
 * Checks CRegistryProfile, and CWinApp with the same calls, against the real registry under
 * HKEY_CURRENT_USER\Software. The fixture sets the registry key and the program name before each
 * of its tests and deletes the whole tree afterwards. Several tests write through the profile and
 * read with plain registry calls, or the other way round, so they fix where and how values are
 * stored and not just that they come back.
 */
#include "platform/winui/app.h"
#include "platform/winui/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each run writes under a key of its own and removes it, so parallel runs do not meet.
class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // For process 1234 this gives WinuiTest1234_BinaryRoundTrip. It must stay ASCII, because
    // TearDown and SectionPath widen it char by char without a conversion.
    m_key = "WinuiTest" + std::to_string(GetCurrentProcessId()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
    m_profile.SetRegistryKey(m_key.c_str());
    // A Chinese program name, so that every path the fixture's tests use depends on the GBK
    // conversion.
    m_profile.SetProfileName("程序");
  }
  void TearDown() override {
    // Takes the sections and values below the key with it. It runs even when an ASSERT ended the
    // test early.
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + std::wstring(m_key.begin(), m_key.end())).c_str());
  }
  std::wstring SectionPath(const wchar_t* section) const {
    return L"Software\\" + std::wstring(m_key.begin(), m_key.end()) + L"\\程序\\" + section;
  }

  std::string m_key;
  CRegistryProfile m_profile;
};

TEST_F(ProfileTest, IntRoundTripAndDefault) {
  EXPECT_EQ(m_profile.GetProfileInt("Options", "Volume", 42), 42);
  ASSERT_TRUE(m_profile.WriteProfileInt("Options", "Volume", 7));
  ASSERT_TRUE(m_profile.WriteProfileInt("Options", "Offset", -5));
  EXPECT_EQ(m_profile.GetProfileInt("Options", "Volume", 42), 7);
  EXPECT_EQ(m_profile.GetProfileInt("Options", "Offset", 0), -5);
  // The same entry name under a section never written must not find the value in Options.
  EXPECT_EQ(m_profile.GetProfileInt("Other", "Volume", 9), 9);
}

TEST_F(ProfileTest, StringStoredAsRegistryTextInItsPlace) {
  ASSERT_TRUE(m_profile.WriteProfileString("登录", "帐号", "张三丰"));
  EXPECT_EQ(m_profile.GetProfileString("登录", "帐号"), "张三丰");

  // Under HKCU\Software\<key>\<program>\<section>, as UTF-16 REG_SZ.
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(L"登录").c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
  wchar_t text[16] = {};
  // The size is in bytes, not characters: the buffer's 32 go in, the stored length comes out.
  DWORD type = 0, size = sizeof(text);
  EXPECT_EQ(RegQueryValueExW(raw, L"帐号", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  RegCloseKey(raw);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::wstring(text), L"张三丰");
}

TEST_F(ProfileTest, BinaryRoundTrip) {
  // Zeros inside and bytes above 0x7F show that the length, not a terminator, decides how much is
  // stored.
  const BYTE data[] = {0, 1, 2, 0xFF, 0, 0x80};
  ASSERT_TRUE(m_profile.WriteProfileBinary("Face", "Blob", data, sizeof(data)));
  // Filled beforehand, so leftovers would show if the read appended instead of replacing.
  std::vector<BYTE> got{9, 9};
  ASSERT_TRUE(m_profile.GetProfileBinary("Face", "Blob", got));
  EXPECT_EQ(got, std::vector<BYTE>(data, data + sizeof(data)));

  ASSERT_TRUE(m_profile.WriteProfileBinary("Face", "Empty", nullptr, 0));
  // True with an empty vector means a stored value of no bytes; a missing entry gives false
  // instead.
  ASSERT_TRUE(m_profile.GetProfileBinary("Face", "Empty", got));
  EXPECT_TRUE(got.empty());

  // A null pointer is accepted only with length 0.
  EXPECT_FALSE(m_profile.WriteProfileBinary("Face", "Bad", nullptr, 4));
  got = {1};
  EXPECT_FALSE(m_profile.GetProfileBinary("Face", "Missing", got));
  // A failed read also empties the vector, so the old {1} cannot be taken for data.
  EXPECT_TRUE(got.empty());
}

TEST_F(ProfileTest, ValueOfAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(m_profile.WriteProfileString("Mixed", "Value", "12"));
  // The text "12" is not parsed as a number; the stored type decides, and the default -1 comes
  // back.
  EXPECT_EQ(m_profile.GetProfileInt("Mixed", "Value", -1), -1);
  std::vector<BYTE> got;
  EXPECT_FALSE(m_profile.GetProfileBinary("Mixed", "Value", got));
  ASSERT_TRUE(m_profile.WriteProfileInt("Mixed", "Number", 3));
  EXPECT_EQ(m_profile.GetProfileString("Mixed", "Number", "none"), "none");
}

TEST_F(ProfileTest, StringWithoutTerminatorIsReadWhole) {
  // Another writer may store text without its NUL; it must be read, not overrun.
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(L"Raw").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw,
                            nullptr),
            ERROR_SUCCESS);
  const wchar_t text[3] = {L'a', L'中', L'z'};
  // Stores exactly 6 bytes, three UTF-16 units with no NUL after them.
  ASSERT_EQ(RegSetValueExW(raw, L"NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  RegCloseKey(raw);
  EXPECT_EQ(m_profile.GetProfileString("Raw", "NoNul"), "a中z");
}

TEST_F(ProfileTest, NullValueDeletesEntryAndNullEntryTheSection) {
  ASSERT_TRUE(m_profile.WriteProfileString("S", "A", "1"));
  ASSERT_TRUE(m_profile.WriteProfileString("S", "B", "2"));
  ASSERT_TRUE(m_profile.WriteProfileString("S", "A", nullptr));
  EXPECT_EQ(m_profile.GetProfileString("S", "A", "gone"), "gone");
  EXPECT_EQ(m_profile.GetProfileString("S", "B"), "2");
  ASSERT_TRUE(m_profile.WriteProfileString("S", nullptr, nullptr));
  EXPECT_EQ(m_profile.GetProfileString("S", "B", "gone"), "gone");
  HKEY raw = nullptr;
  // The section's key itself must be gone, not just its values.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(L"S").c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
}

TEST(Profile, WithoutRegistryKeyNothingIsWritten) {
  // No SetRegistryKey call here, so there is no place to store: writes answer false and reads give
  // the default.
  CRegistryProfile profile;
  profile.SetProfileName("winui_tests");
  EXPECT_FALSE(profile.WriteProfileInt("Options", "Volume", 1));
  EXPECT_FALSE(profile.WriteProfileString("Options", "Name", "x"));
  EXPECT_EQ(profile.GetProfileInt("Options", "Volume", 5), 5);
  EXPECT_EQ(profile.GetProfileString("Options", "Name", "d"), "d");
}

TEST(Profile, ApplicationUsesItsProgramName) {
  // SetProfileName is not called, so the path checked below shows the name the application object
  // supplies itself.
  CWinApp app;
  const std::string key = "WinuiTestApp" + std::to_string(GetCurrentProcessId());
  app.SetRegistryKey(key.c_str());
  ASSERT_TRUE(app.WriteProfileInt("GameOption", "Sound", 1));
  EXPECT_EQ(app.GetProfileInt("GameOption", "Sound", 0), 1);
  const std::wstring wideKey(key.begin(), key.end());
  HKEY raw = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\" + wideKey + L"\\winui_tests\\GameOption").c_str(), 0,
                          KEY_READ, &raw),
            ERROR_SUCCESS);
  if (raw) RegCloseKey(raw);
  // No fixture cleans up here, so the test removes its own tree, after its handle to a key inside
  // is closed.
  RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + wideKey).c_str());
}

}  // namespace
