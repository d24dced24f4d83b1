/*
 * Cuts arbitrary input into a series of messages and feeds them to one CLogonProtocol, whose
 * events object reads back the records and texts it is given. State such as a partly received face
 * carries over from message to message within an input, while each input starts with fresh
 * objects. The return value of a read is ignored, because a refused message is an ordinary outcome
 * here.
 */
#include <cstring>
#include <vector>

#include "lobby/logon/logon_protocol.h"
#include "wire/packet.h"

namespace {

// Touches everything handed over, so a read past a record or an unterminated text shows.
class CCheckingEvents : public ILogonEvents {
 public:
  const tagOwnUserBlock& GetOwnUser() override { return own; }
  void OnLogonGrant(const tagOwnUserBlock& user, const char* portal) override {
    // Kept so that the next grant in the series starts from this block through GetOwnUser.
    own = user;
    Touch(own.szAccount);
    Touch(own.szPassword);
    Touch(own.szMotto);
    Touch(own.szRemark);
    Touch(own.szClubName);
    if (portal != nullptr) Touch(portal);
  }
  void OnLogonError(const char* text) override { Touch(text); }
  void OnLogonFinish() override {}
  // Slot 38 is the last of the 39, so this read reaches the end of the record.
  void OnOfflineTask(const tagOfflineTask& task) override { Add(task.dwPropIndex[38]); }
  void OnListTypes(const tagListType* r, int n) override {
    for (int i = 0; i < n; ++i) Touch(r[i].szTypeName);
  }
  void OnListKinds(const tagListKind* r, int n) override {
    for (int i = 0; i < n; ++i) {
      Touch(r[i].szKindName);
      Touch(r[i].szProcessName);
    }
  }
  void OnListStations(const tagListStation* r, int n) override {
    for (int i = 0; i < n; ++i) Touch(r[i].szStationName);
  }
  void OnListServers(const tagListServer* r, int n) override {
    for (int i = 0; i < n; ++i) Touch(r[i].szServerName);
  }
  void OnListFinish() override {}
  void OnListOnlineFlag() override {}
  void OnVersionNotice(bool) override {}
  void OnFaceReceived(DWORD, const BYTE* data, DWORD size) override {
    // A size of 0 would also make data[size - 1] below read out of bounds.
    if (size == 0 || size > LS_FACE_MAX_SIZE) __builtin_trap();
    Add(data[0] + data[size - 1]);
  }
  void OnFaceUploadResult(const tagFaceResult& r) override { Touch(r.szText); }
  void OnFaceDeleteResult(const tagFaceResult& r) override { Touch(r.szText); }

  tagOwnUserBlock own{};
  // Volatile, so the compiler cannot drop the reads that feed it.
  volatile std::size_t sum = 0;

 private:
  void Touch(const char* text) { Add(std::strlen(text)); }
  void Add(std::size_t n) { sum = sum + n; }
};

}  // namespace

// The input is a series of messages: {WORD main; WORD sub; WORD size} and the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCheckingEvents events;
  CLogonProtocol protocol(events);
  std::size_t at = 0;
  while (at + 6 <= size) {
    WORD main, sub, length;
    std::memcpy(&main, data + at, 2);
    std::memcpy(&sub, data + at + 2, 2);
    std::memcpy(&length, data + at + 4, 2);
    at += 6;
    // A length beyond the input is cut to what is left, so the last message still runs.
    if (length > size - at) length = WORD(size - at);
    // Own copy of exactly the body, so ASan sees any read past it.
    std::vector<BYTE> body(data + at, data + at + length);
    // The remainder gives 0 to 5: the four known groups, with 0 and 5 as unknown ones.
    protocol.OnHallSocketRead(wire::PackCommand(main % 6, sub), body.empty() ? nullptr : body.data(), length);
    at += length;
  }
  return 0;
}
