/*
 * Checks how the login dialog's model reads saved logons from a profile and writes them back after
 * a logon, with no window involved. Tests put entries into an in-memory profile, call Initialise()
 * to load the model and then look at the combos, the password state or the profile itself. Storing
 * needs a fixed order: Initialise(), ValidateLogonForm() with the form's texts, then
 * StoreLogonChoices(). Settings and model work on the same profile and the same fake protector.
 * The last test covers ResolveLogonHost() alone.
 */
#include "lobby/login/logon_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/login/xor_encrypt.h"
#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"

namespace {

using Strings = std::vector<std::string>;

Strings Texts(const tagComboModel& combo) {
  Strings texts;
  for (const tagComboItem& item : combo.items) texts.push_back(item.text);
  return texts;
}

// Encodes a text in the older stored form. That takes 4 characters plus 2 per byte and the
// terminator, so 128 bytes hold at most 61 bytes of text (4 + 122 + 1 = 127).
std::string Older(const char* text) {
  char encoded[128];
  CXOREncrypt::EncryptData(text, encoded, sizeof(encoded));
  return encoded;
}

class SavedLogonsTest : public ::testing::Test {
 protected:
  // A game ID of 0 or a null password leaves that entry out altogether, which is how a test gets a
  // user without one. The password goes through the protector, unlike the values made with
  // Older().
  void SaveUser(DWORD userId, const char* account, DWORD gameId, const char* password) {
    const std::string section = "UserInfo\\" + std::to_string(userId);
    profile.WriteString(section.c_str(), "UserAccount", account);
    if (gameId != 0) profile.WriteInt(section.c_str(), "GameID", int(gameId));
    if (password != nullptr) WriteStoredSecret(profile, protector, section.c_str(), "UserPassword", password);
  }
  // Filled by position, so the order must match the struct's fields. The game ID stays empty; a
  // test that logs on by game ID sets it afterwards.
  tagLogonFormInput Input(const char* account, const char* password) const {
    return {1280, 1024, "一区", account, "", password, PROXY_KIND_NONE, "", "", "", ""};
  }

  // Members are built from top to bottom and destroyed in reverse, so profile and protector must
  // stand before the settings and the model that are built on them.
  CMemoryProfile profile;
  CFakeProtector protector;
  CGlobalSettings settings{profile, protector};
  CLogonDialogModel model{profile, protector, settings, "logon.example"};
};

// 5 is no known mode and falls back to the account, while 1 reads as the game ID. The second
// Initialise() also shows that the model can be loaded again and takes up the changed entry.
TEST_F(SavedLogonsTest, UnknownLogonModeMeansAccount) {
  profile.WriteInt(kOptionLogonSection, "LogonMode", 5);
  model.Initialise();
  EXPECT_EQ(model.LogonMode(), LOGON_BY_ACCOUNT);
  profile.WriteInt(kOptionLogonSection, "LogonMode", 1);
  model.Initialise();
  EXPECT_EQ(model.LogonMode(), LOGON_BY_GAME_ID);
}

TEST_F(SavedLogonsTest, ServerComboOffersLastThenKnownThenDefault) {
  model.Initialise();
  EXPECT_EQ(Texts(model.serverCombo), Strings{"logon.example"});
  EXPECT_EQ(model.serverCombo.text, "logon.example");

  // The combo lists the names of the server sections, not the addresses in them, and the default
  // address is gone as soon as one server is known.
  profile.WriteString("LogonServer\\电信一区", "ServerAddr", Older("10.1.1.1").c_str());
  profile.WriteString("LogonServer\\网通二区", "ServerAddr", Older("10.2.2.2").c_str());
  model.Initialise();
  EXPECT_EQ(Texts(model.serverCombo), (Strings{"电信一区", "网通二区"}));
  EXPECT_EQ(model.serverCombo.selected, 0);

  // The last used server moves to the front and is not listed twice: two items, not three.
  profile.WriteString(kOptionLogonSection, "LogonServer", "网通二区");
  model.Initialise();
  EXPECT_EQ(Texts(model.serverCombo), (Strings{"网通二区", "电信一区"}));
  EXPECT_EQ(model.serverCombo.text, "网通二区");
}

TEST_F(SavedLogonsTest, AccountCombosFollowTheLastUser) {
  SaveUser(5, "alice", 1005, "pa");
  SaveUser(7, "bob", 1007, "pb");
  SaveUser(9, "carol", 0, nullptr);
  // Only a plain decimal user ID counts as a saved user. Trailing letters, zero and a leading zero
  // are each passed over, so none of these three shows up in the combos.
  profile.WriteString("UserInfo\\12abc", "UserAccount", "bad id");
  profile.WriteString("UserInfo\\0", "UserAccount", "zero id");
  profile.WriteString("UserInfo\\012", "UserAccount", "padded id");
  // User 7 is chosen in both combos. Carol has no game ID, so the account combo has three items
  // and the game ID combo two: an index in one list is not an index in the other.
  profile.WriteInt(kOptionLogonSection, "LastUserID", 7);
  model.Initialise();
  EXPECT_EQ(Texts(model.accountCombo), (Strings{"alice", "bob", "carol"}));
  EXPECT_EQ(Texts(model.gameIdCombo), (Strings{"1005", "1007"}));
  EXPECT_EQ(model.gameIdCombo.text, "1007");
  EXPECT_EQ(model.accountCombo.text, "bob");
  EXPECT_TRUE(model.HasPassword());
  EXPECT_EQ(model.InitialFocus(), IDC_LOGON_PASSWORD);

  // Picking an account without game ID loads its (missing) password.
  model.SelectAccountItem(IDC_LOGON_ACCOUNT, 2);
  EXPECT_EQ(model.accountCombo.text, "carol");
  EXPECT_FALSE(model.HasPassword());
  EXPECT_STREQ(model.PasswordEditText(), "");
}

TEST_F(SavedLogonsTest, WithoutSavedUsersFocusGoesToTheCombo) {
  model.Initialise();
  EXPECT_EQ(model.InitialFocus(), IDC_LOGON_ACCOUNT);
  EXPECT_FALSE(model.HasPassword());
}

// Deleting removes the user's whole section from the profile, and with no user left the combos,
// their text and the loaded password are emptied too.
TEST_F(SavedLogonsTest, DeletingTheOnlyAccountEmptiesEverything) {
  SaveUser(5, "alice", 1005, "pa");
  model.Initialise();
  ASSERT_TRUE(model.HasPassword());
  model.DeleteSavedAccount();
  EXPECT_TRUE(model.accountCombo.items.empty());
  EXPECT_TRUE(model.gameIdCombo.items.empty());
  EXPECT_EQ(model.gameIdCombo.text, "");
  EXPECT_FALSE(model.HasPassword());
  EXPECT_FALSE(profile.HasSection("UserInfo\\5"));
}

// No last user is stored here, so the first saved one is shown. After the deletion the model moves
// to bob and loads his password along with the name.
TEST_F(SavedLogonsTest, DeletingOneAccountMovesToTheNext) {
  SaveUser(5, "alice", 0, "pa");
  SaveUser(7, "bob", 0, "pb");
  model.Initialise();
  ASSERT_EQ(model.accountCombo.text, "alice");
  model.DeleteSavedAccount();
  EXPECT_EQ(Texts(model.accountCombo), Strings{"bob"});
  EXPECT_EQ(model.accountCombo.text, "bob");
  EXPECT_TRUE(model.HasPassword());
  EXPECT_TRUE(profile.HasSection("UserInfo\\7"));
  // A typed text that names no saved account deletes nothing.
  model.accountCombo.text = "nobody";
  model.DeleteSavedAccount();
  EXPECT_TRUE(profile.HasSection("UserInfo\\7"));
}

TEST_F(SavedLogonsTest, OlderPasswordIsReadAndSealedAfterLogon) {
  profile.WriteString("UserInfo\\5", "UserAccount", "alice");
  profile.WriteString("UserInfo\\5", "UserPassword", Older("old-pass").c_str());
  settings.m_nAcountsRule = ACCOUNTS_SAVE_PASSWORD;
  model.Initialise();
  ASSERT_TRUE(model.HasPassword());
  // The password edit is empty and OnPasswordEdited() was not called, so the model goes on with
  // the password it loaded. The final read finds "old-pass", now sealed.
  ASSERT_TRUE(model.ValidateLogonForm(Input("alice", "")).ok);
  ASSERT_TRUE(model.StoreLogonChoices(5, "0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(ClassifyStoredSecret(profile, "UserInfo\\5", "UserPassword"), SECRET_SEALED);
  char password[33];
  ReadStoredSecret(profile, protector, "UserInfo\\5", "UserPassword", nullptr, password, sizeof(password));
  EXPECT_STREQ(password, "old-pass");
}

// A value that cannot be decoded counts as no password; the account itself stays usable.
TEST_F(SavedLogonsTest, DamagedOlderPasswordReadsAsNone) {
  profile.WriteString("UserInfo\\5", "UserAccount", "alice");
  profile.WriteString("UserInfo\\5", "UserPassword", "not encoded");
  model.Initialise();
  EXPECT_FALSE(model.HasPassword());
}

// The rule before the logon and the state of the remember box are the inputs; the other fields say
// which rule must follow and what must be left of the user's section.
struct RuleCase {
  const char* name;
  int ruleBefore;
  bool remember;
  int ruleAfter;
  bool userKept;
  bool passwordKept;
};

TEST_F(SavedLogonsTest, FinishedLogonStoresByTheAccountRule) {
  const RuleCase cases[] = {
      {"checked", ACCOUNTS_SAVE_ACCOUNT, true, ACCOUNTS_SAVE_PASSWORD, true, true},
      {"unchecked after 3", ACCOUNTS_SAVE_PASSWORD, false, ACCOUNTS_SAVE_ACCOUNT, true, false},
      {"unchecked account", ACCOUNTS_SAVE_ACCOUNT, false, ACCOUNTS_SAVE_ACCOUNT, true, false},
      {"save nothing", ACCOUNTS_SAVE_NOTHING, false, ACCOUNTS_SAVE_NOTHING, false, false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own profile, settings and model, so nothing stored by one case can make
    // the next one pass. Only the protector is shared.
    CMemoryProfile p;
    CGlobalSettings s(p, protector);
    CLogonDialogModel m(p, protector, s, "logon.example");
    // The user is already saved under another name, so "save nothing" has to remove a section and
    // the other cases have to overwrite one.
    p.WriteString("UserInfo\\5", "UserAccount", "old");
    s.m_nAcountsRule = c.ruleBefore;
    m.Initialise();
    m.SetRememberChecked(c.remember);
    // Stands for the user typing. OlderPasswordIsReadAndSealedAfterLogon leaves this call out, and
    // there the edit's text is not taken as the password.
    m.OnPasswordEdited();
    // The blanks around the account are trimmed: " alice " is stored as "alice".
    ASSERT_TRUE(m.ValidateLogonForm(Input(" alice ", "secret")).ok);
    ASSERT_TRUE(m.StoreLogonChoices(5, "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(s.m_nAcountsRule, c.ruleAfter);
    // Last user, server and mode are written under every rule, even when the user's section is
    // removed, so they are checked before the case is left.
    EXPECT_EQ(GetProfileInt(p, kOptionLogonSection, "LastUserID", 0), 5);
    EXPECT_EQ(GetProfileString(p, kOptionLogonSection, "LogonServer"), "一区");
    EXPECT_EQ(GetProfileInt(p, kOptionLogonSection, "LogonMode", -1), LOGON_BY_ACCOUNT);
    EXPECT_EQ(p.HasSection("UserInfo\\5"), c.userKept);
    if (!c.userKept) continue;
    EXPECT_EQ(GetProfileString(p, "UserInfo\\5", "UserAccount"), "alice");
    // A password that is not kept leaves an empty entry, not a missing one; the search below
    // relies on finding all three entries.
    const StoredSecretForm secret = c.passwordKept ? SECRET_SEALED : SECRET_EMPTY;
    EXPECT_EQ(ClassifyStoredSecret(p, "UserInfo\\5", "UserPassword"), secret);
    EXPECT_EQ(ClassifyStoredSecret(p, "UserInfo\\5", "UserPassToken"), secret);
    // Nothing secret in the clear anywhere.
    for (const char* entry : {"UserPassword", "UserPassToken", "UserAccount"}) {
      const CMemoryProfile::tagValue* v = p.Find("UserInfo\\5", entry);
      ASSERT_NE(v, nullptr);
      // An entry may hold text or bytes, so both are joined and one search covers either form.
      const std::string raw = v->text + std::string(v->bytes.begin(), v->bytes.end());
      EXPECT_EQ(raw.find("secret"), std::string::npos);
      EXPECT_EQ(raw.find("0123456789abcdef"), std::string::npos);
    }
  }
}

// In game ID mode the form passes with an empty account. The typed ID is stored as a number and
// comes back as an item of the combo after the next load.
TEST_F(SavedLogonsTest, GameIdIsStoredOnlyWhenSet) {
  profile.WriteInt(kOptionLogonSection, "LogonMode", LOGON_BY_GAME_ID);
  model.Initialise();
  model.OnPasswordEdited();
  tagLogonFormInput input = Input("", "secret");
  input.gameId = "1005";
  ASSERT_TRUE(model.ValidateLogonForm(input).ok);
  model.StoreLogonChoices(5, "");
  EXPECT_EQ(GetProfileInt(profile, "UserInfo\\5", "GameID", 0), 1005);
  model.Initialise();
  EXPECT_EQ(Texts(model.gameIdCombo), Strings{"1005"});
}

TEST_F(SavedLogonsTest, FailedSealingKeepsTheSecretOut) {
  settings.m_nAcountsRule = ACCOUNTS_SAVE_PASSWORD;
  model.Initialise();
  model.SetRememberChecked(true);
  model.OnPasswordEdited();
  ASSERT_TRUE(model.ValidateLogonForm(Input("alice", "secret")).ok);
  // Set only after validation, so the failure strikes while storing. Password and token must then
  // be absent, not written in some unsealed form, while the account is still saved.
  protector.failProtect = true;
  EXPECT_FALSE(model.StoreLogonChoices(5, "0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(profile.Find("UserInfo\\5", "UserPassword"), nullptr);
  EXPECT_EQ(profile.Find("UserInfo\\5", "UserPassToken"), nullptr);
  EXPECT_EQ(GetProfileString(profile, "UserInfo\\5", "UserAccount"), "alice");
}

// A known server with a usable address gives that address. A section whose address is missing,
// undecodable or, like "a b", no host gives the name as typed: "noaddr" finds "NoAddr" regardless
// of case but keeps its own spelling. Any other name gives the default.
TEST(LogonHost, KeyValueNameOrDefault) {
  CMemoryProfile profile;
  profile.WriteString("LogonServer\\电信一区", "ServerAddr", Older("10.1.1.1").c_str());
  profile.WriteString("LogonServer\\NoAddr", "Other", "x");
  profile.WriteString("LogonServer\\Broken", "ServerAddr", "garbage");
  profile.WriteString("LogonServer\\Spaces", "ServerAddr", Older("a b").c_str());
  struct {
    const char* name;
    const char* host;
  } const cases[] = {{"电信一区", "10.1.1.1"}, {"noaddr", "noaddr"}, {"Broken", "Broken"},
                     {"Spaces", "Spaces"},    {"unknown", "logon.example"}, {"LogonServer\\..", "logon.example"},
                     {"", "logon.example"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char host[64];
    ASSERT_TRUE(ResolveLogonHost(profile, c.name, "logon.example", host));
    EXPECT_STREQ(host, c.host);
  }
  char host[64];
  // An unknown name with an empty default leaves nothing to connect to, so the call reports
  // failure.
  EXPECT_FALSE(ResolveLogonHost(profile, "unknown", "", host));
}

}  // namespace
