/*
 * Exercises how a secret is kept in a profile: sealed by a protector into a binary value behind a
 * four-byte tag, or as an empty string when there is nothing to hide. Reading tells the stored
 * form and then opens it; a value that cannot be given back whole comes out as empty text with
 * SECRET_UNREADABLE. Plain strings count as an older form and pass through an optional decoder.
 */
#include "lobby/options/secret_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lobby/options/memory_profile.h"
#include "lobby/options/tests/fake_protector.h"

namespace {

const char* const kSection = "UserInfo\\5";

// Reads the secret into 33 bytes, room for 32 characters and the NUL. The buffer is filled with
// 'z' first, so an untouched result cannot pass for an empty one.
std::string ReadBack(const CMemoryProfile& p, CFakeProtector& protector, StoredSecretForm* form = nullptr,
                     OlderSecretDecoder decode = nullptr) {
  char out[33];
  std::memset(out, 'z', sizeof(out));
  const StoredSecretForm f = ReadStoredSecret(p, protector, kSection, "UserPassword", decode, out, sizeof(out));
  if (form != nullptr) *form = f;
  return out;
}

TEST(StoredSecret, SealedRoundTripNeverStoresTheClearText) {
  CMemoryProfile p;
  CFakeProtector protector;
  ASSERT_TRUE(WriteStoredSecret(p, protector, kSection, "UserPassword", "s3cret密码"));
  const CMemoryProfile::tagValue* v = p.Find(kSection, "UserPassword");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->kind, CMemoryProfile::VALUE_BINARY);
  const std::string raw(v->bytes.begin(), v->bytes.end());
  EXPECT_EQ(raw.find("s3cret"), std::string::npos);
  EXPECT_EQ(ClassifyStoredSecret(p, kSection, "UserPassword"), SECRET_SEALED);
  StoredSecretForm form;
  EXPECT_EQ(ReadBack(p, protector, &form), "s3cret密码");
  EXPECT_EQ(form, SECRET_SEALED);
}

TEST(StoredSecret, FailedSealingWritesNothing) {
  CMemoryProfile p;
  CFakeProtector protector;
  p.WriteString(kSection, "UserPassword", "old");
  protector.failProtect = true;
  EXPECT_FALSE(WriteStoredSecret(p, protector, kSection, "UserPassword", "new"));
  // The old value goes as well, so a failed change does not leave the former password to be read
  // as the current one.
  EXPECT_EQ(p.Find(kSection, "UserPassword"), nullptr);
}

TEST(StoredSecret, EmptySecretIsAnEmptyString) {
  CMemoryProfile p;
  CFakeProtector protector;
  ASSERT_TRUE(WriteStoredSecret(p, protector, kSection, "UserPassword", ""));
  EXPECT_EQ(protector.protectCalls, 0);
  EXPECT_EQ(ClassifyStoredSecret(p, kSection, "UserPassword"), SECRET_EMPTY);
  EXPECT_EQ(ReadBack(p, protector), "");
}

// `bytes` is used only for kinds 2 and 3, as text and as raw bytes.
struct FormCase {
  const char* name;
  int kind;  // 0 missing, 1 int, 2 string, 3 binary
  std::vector<BYTE> bytes;
  StoredSecretForm form;
};

TEST(StoredSecret, FormIsToldFromTheValue) {
  const FormCase cases[] = {
      {"missing", 0, {}, SECRET_ABSENT},
      {"number", 1, {}, SECRET_UNREADABLE},
      {"string", 2, {'a', 'b'}, SECRET_OLDER_FORM},
      {"empty string", 2, {}, SECRET_EMPTY},
      {"untagged binary", 3, {'x', 'y', 'z', 'w', 1}, SECRET_UNREADABLE},
      {"tag alone", 3, {'P', 'G', 'S', 1}, SECRET_UNREADABLE},
      {"tagged binary", 3, {'P', 'G', 'S', 1, 9}, SECRET_SEALED},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMemoryProfile p;
    if (c.kind == 1) p.WriteInt(kSection, "UserPassword", 3);
    if (c.kind == 2) p.WriteString(kSection, "UserPassword", std::string(c.bytes.begin(), c.bytes.end()).c_str());
    if (c.kind == 3) p.WriteBinary(kSection, "UserPassword", c.bytes.data(), c.bytes.size());
    // No protector is passed, so the form is told without opening anything: the four tag bytes
    // alone are unreadable, and one more byte makes them sealed, whether or not it would open.
    EXPECT_EQ(ClassifyStoredSecret(p, kSection, "UserPassword"), c.form);
  }
}

TEST(StoredSecret, UnreadableValuesReadAsEmpty) {
  CMemoryProfile p;
  CFakeProtector protector;
  ASSERT_TRUE(WriteStoredSecret(p, protector, kSection, "UserPassword", "abc"));
  // Another user's (here: another key's) blob does not open.
  CFakeProtector stranger(0x11);
  StoredSecretForm form;
  EXPECT_EQ(ReadBack(p, stranger, &form), "");
  EXPECT_EQ(form, SECRET_UNREADABLE);
  // A sealed secret longer than the field is refused, not cut.
  ASSERT_TRUE(WriteStoredSecret(p, protector, kSection, "UserPassword", std::string(40, 'q').c_str()));
  EXPECT_EQ(ReadBack(p, protector, &form), "");
  EXPECT_EQ(form, SECRET_UNREADABLE);
  // As is one holding a NUL.
  const BYTE withNul[] = {'a', 0, 'b'};
  std::vector<BYTE> sealed;
  // Sealed and tagged by hand, because WriteStoredSecret takes a C string, which would end at the
  // NUL.
  protector.Protect(withNul, 3, sealed);
  sealed.insert(sealed.begin(), kSealedSecretTag, kSealedSecretTag + 4);
  p.WriteBinary(kSection, "UserPassword", sealed.data(), sealed.size());
  EXPECT_EQ(ReadBack(p, protector, &form), "");
  EXPECT_EQ(form, SECRET_UNREADABLE);
}

TEST(StoredSecret, OlderFormGoesThroughItsDecoder) {
  CMemoryProfile p;
  CFakeProtector protector;
  p.WriteString(kSection, "UserPassword", "plain");
  StoredSecretForm form;
  EXPECT_EQ(ReadBack(p, protector, &form), "plain");  // no decoder: taken as it stands
  EXPECT_EQ(form, SECRET_OLDER_FORM);
  // A decoder's refusal counts as unreadable; the raw text is not handed out in its place.
  auto refuse = [](const char*, char*, std::size_t) { return false; };
  EXPECT_EQ(ReadBack(p, protector, &form, refuse), "");
  EXPECT_EQ(form, SECRET_UNREADABLE);
  // 33 characters need 34 bytes with the NUL, one more than the buffer has.
  p.WriteString(kSection, "UserPassword", std::string(33, 'x').c_str());
  EXPECT_EQ(ReadBack(p, protector, &form), "");
  EXPECT_EQ(form, SECRET_UNREADABLE);
}

}  // namespace
