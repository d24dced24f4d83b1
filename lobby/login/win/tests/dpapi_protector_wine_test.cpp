/*
 * Exercises the protector in both directions, sealing and opening for the same user, and checks
 * that it refuses input that is no sealed blob. The last test runs the stored-secret functions
 * over it, with a memory profile in place of the registry. Each test builds its own protector, so
 * nothing carries over between them.
 */
#include "lobby/login/win/dpapi_protector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lobby/login/logon_dialog_model.h"
#include "lobby/options/memory_profile.h"

namespace {

TEST(DpapiProtector, SealsAndOpensForTheSameUser) {
  CDpapiProtector protector;
  const char secret[] = "s3cret密码";
  std::vector<BYTE> sealed;
  ASSERT_TRUE(protector.Protect(reinterpret_cast<const BYTE*>(secret), std::strlen(secret), sealed));
  const std::string blob(sealed.begin(), sealed.end());
  EXPECT_EQ(blob.find("s3cret"), std::string::npos);
  std::vector<BYTE> opened;
  ASSERT_TRUE(protector.Unprotect(sealed.data(), sealed.size(), opened));
  EXPECT_EQ(std::string(opened.begin(), opened.end()), secret);
}

// Only what is not a sealed blob at all is checked here: Wine does not authenticate the
// sealed data, so a flipped byte inside it may still open (Windows refuses it).
TEST(DpapiProtector, RefusesWhatIsNoBlob) {
  CDpapiProtector protector;
  const BYTE secret[] = {'a', 'b', 'c'};
  std::vector<BYTE> sealed;
  ASSERT_TRUE(protector.Protect(secret, sizeof(secret), sealed));
  std::vector<BYTE> garbage(sealed.size());
  // The pattern (11, 48, 85, ...) has the length of a real blob, so only its content can cause the
  // refusal.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = BYTE(i * 37 + 11);
  // Filled beforehand, so that the check for emptiness shows that a failed call clears its output.
  std::vector<BYTE> opened{1, 2};
  EXPECT_FALSE(protector.Unprotect(garbage.data(), garbage.size(), opened));
  EXPECT_TRUE(opened.empty());
  // The first 8 bytes of a genuine blob: a cut-off one must be refused too.
  EXPECT_FALSE(protector.Unprotect(sealed.data(), 8, opened));
  EXPECT_FALSE(protector.Unprotect(nullptr, 0, opened));
}

TEST(DpapiProtector, RememberedPasswordRoundTripsThroughTheProfile) {
  CMemoryProfile profile;
  CDpapiProtector protector;
  ASSERT_TRUE(WriteStoredSecret(profile, protector, "UserInfo\\9", "UserPassword", "pass-word"));
  EXPECT_EQ(ClassifyStoredSecret(profile, "UserInfo\\9", "UserPassword"), SECRET_SEALED);
  char out[33];
  EXPECT_EQ(ReadStoredSecret(profile, protector, "UserInfo\\9", "UserPassword", nullptr, out, sizeof(out)),
            SECRET_SEALED);
  EXPECT_STREQ(out, "pass-word");
}

}  // namespace
