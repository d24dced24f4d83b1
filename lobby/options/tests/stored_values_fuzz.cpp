// Stored profile values of any kind and content, as a damaged or planted profile could hold
// them, loaded by the options store and read as secrets. Loaded values must stay in range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lobby/options/global_settings.h"
#include "lobby/options/memory_profile.h"

namespace {

// Leaves the bytes as they are and lets the size decide success, so one input gives the same run
// each time while both outcomes can occur.
class CFuzzProtector : public ISecretProtector {
 public:
  // Sizes divisible by 3, zero included, fail after `sealed` is filled; a caller must go by the
  // result.
  bool Protect(const BYTE* data, std::size_t size, std::vector<BYTE>& sealed) override {
    sealed.assign(data, data + size);
    return size % 3 != 0;
  }
  bool Unprotect(const BYTE* sealed, std::size_t size, std::vector<BYTE>& data) override {
    data.assign(sealed, sealed + size);
    return size % 2 == 0;
  }
};

const char* const kKeys[] = {"ExpandedList", "AcountsRule", "LimitDetest", "AutoHideServerList", "BossHotKey",
                             "InviteMode",   "ChatTX",      "MsgName",     "ProxyType",          "ProxyPort",
                             "UserName",     "Password",    "HttpDomain",  "ProxyServer",        "MaxScore",
                             "FleeRate",     "WinRate",     "LimitWin"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryProfile profile;
  // Each value: key byte, kind byte, length byte, bytes.
  size_t at = 0;
  while (at + 3 <= size) {
    // The whole byte picks the key and its top bit the section: 0x80 is 128, 128 % 18 = 2, so
    // LimitDetest in the game kind's section.
    const char* key = kKeys[data[at] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    const char* section = (data[at] & 0x80) ? "斗地主" : kGlobalOptionSection;
    const uint8_t kind = data[at + 1] % 3;
    size_t n = data[at + 2];
    at += 3;
    // A length past the end is cut to what is left, which keeps the copies below inside `data`.
    if (n > size - at) n = size - at;
    const uint8_t* p = data + at;
    at += n;
    if (kind == 0) {
      int32_t v = 0;
      // With fewer than four bytes the rest of `v` stays zero.
      std::memcpy(&v, p, n < 4 ? n : 4);
      profile.WriteInt(section, key, v);
    } else if (kind == 1) {
      // Through c_str() the text ends at its first NUL.
      profile.WriteString(section, key, std::string(reinterpret_cast<const char*>(p), n).c_str());
    } else {
      profile.WriteBinary(section, key, p, n);
    }
  }
  CFuzzProtector protector;
  CGlobalSettings settings(profile, protector);
  tagListKind record{};
  // The same name as the section filled above, so this kind's rules meet the fuzzed values.
  std::strcpy(record.szKindName, "斗地主");
  CListKind kind(nullptr, record);
  CKindRuleSettings* rules = settings.FindKindRules(&kind);
  settings.LoadGlobalSettings();
  const tagProxyOption& proxy = settings.m_Proxy;
  if (proxy.cbProxyType > PROXY_KIND_SOCKS5) __builtin_trap();
  if (settings.m_nAcountsRule < 1 || settings.m_nAcountsRule > 3) __builtin_trap();
  if (settings.m_nInviteMode < 1 || settings.m_nInviteMode > 3) __builtin_trap();
  if (settings.m_crChatTX > 0xFFFFFF || settings.m_crMsgName > 0xFFFFFF) __builtin_trap();
  if (rules->m_wFleeRate > 10000 || rules->m_wWinRate > 10000) __builtin_trap();
  for (const char* text : {proxy.szUserName, proxy.szPassword, proxy.szHttpDomain, proxy.szProxyServer})
    if (std::memchr(text, 0, 32) == nullptr) __builtin_trap();
  // Saving what was loaded runs the write path on it too; there only a crash counts.
  settings.SaveGlobalSettings();
  return 0;
}
