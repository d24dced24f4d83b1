// A profile of saved logons with any content: user keys with any names and values, the older
// encoded password, logon servers. Filling the login dialog from it must not go wrong, and the
// older decoder must only ever give what fits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lobby/login/logon_dialog_model.h"
#include "lobby/login/xor_encrypt.h"
#include "lobby/options/memory_profile.h"

namespace {

// Passes the bytes through unchanged, so arbitrary input can act as a sealed secret and reach the
// code behind it. Opening an empty blob fails, which exercises the refusal path as well.
class CFuzzProtector : public ISecretProtector {
 public:
  bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) override {
    sealed.assign(data, data + size);
    return true;
  }
  bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) override {
    data.assign(sealed, sealed + size);
    return size > 0;
  }
};

// Cuts the next text from the input: one length byte modulo 48, then that many bytes, clipped to
// what is left. A length byte of 50 takes 2 bytes. At the end of the input it gives an empty text.
std::string Take(const uint8_t* data, size_t size, size_t& at) {
  if (at >= size) return std::string();
  size_t n = data[at++] % 48;
  if (n > size - at) n = size - at;
  std::string text(reinterpret_cast<const char*>(data + at), n);
  at += n;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Room for 32 characters and the terminator. The returned length must fit and equal strlen(),
    // so a decoded text with a zero byte inside would trap.
    char out[33];
    const std::size_t n = CXOREncrypt::CrevasseData(text.c_str(), out, sizeof(out));
    if (n >= sizeof(out) || std::strlen(out) != n) __builtin_trap();
  }
  CMemoryProfile profile;
  size_t at = 0;
  // Each round uses up at least the operation byte, so the loop ends.
  while (at < size) {
    const uint8_t op = data[at++] % 5;
    const std::string name = Take(data, size, at);
    const std::string value = Take(data, size, at);
    const std::string user = "UserInfo\\" + name;
    switch (op) {
      case 0: profile.WriteString(user.c_str(), "UserAccount", value.c_str()); break;
      case 1: profile.WriteString(user.c_str(), "UserPassword", value.c_str()); break;
      case 2: profile.WriteBinary(user.c_str(), "UserPassword", value.data(), value.size()); break;
      case 3: {
        int32_t number = 0;
        // Shorter values leave the upper bytes zero. The number may be negative or huge, which
        // gives the model user IDs and logon modes outside their range.
        std::memcpy(&number, value.data(), value.size() < 4 ? value.size() : 4);
        profile.WriteInt(user.c_str(), "GameID", number);
        profile.WriteInt(kOptionLogonSection, "LastUserID", number);
        profile.WriteInt(kOptionLogonSection, "LogonMode", number);
        break;
      }
      default: {
        const std::string server = "LogonServer\\" + name;
        profile.WriteString(server.c_str(), "ServerAddr", value.c_str());
        profile.WriteString(kOptionLogonSection, "LogonServer", value.c_str());
        char host[64];
        ResolveLogonHost(profile, name.c_str(), "logon.example", host);
        // The result of the call is ignored on purpose: the buffer starts uninitialised and must
        // hold a terminator even when no host was found.
        if (std::memchr(host, 0, sizeof(host)) == nullptr) __builtin_trap();
        break;
      }
    }
  }
  CFuzzProtector protector;
  CGlobalSettings settings(profile, protector);
  settings.m_nAcountsRule = ACCOUNTS_SAVE_PASSWORD;
  CLogonDialogModel model(profile, protector, settings, "logon.example");
  model.Initialise();
  for (int i = 0; i < int(model.accountCombo.items.size()); ++i) model.SelectAccountItem(IDC_LOGON_ACCOUNT, i);
  // No selection is a negative index and passes. With an empty list even index 0 would trap.
  if (model.accountCombo.selected >= int(model.accountCombo.items.size())) __builtin_trap();
  model.DeleteSavedAccount();
  if (model.gameIdCombo.selected >= int(model.gameIdCombo.items.size())) __builtin_trap();
  return 0;
}
