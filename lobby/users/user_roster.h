// The users of one room: one item per user, taken from and given back to a pool of items shared
// by every room, so arrivals and departures stop allocating once the pool holds enough.
#pragma once

#include <unordered_map>

#include "common/component.h"
#include "common/record_array.h"
#include "wire/user_records.h"

// {0B1A1A32-1997-49E4-81DF-59816BA44CBE}
constexpr GUID IID_IUserEntry = {0x0B1A1A32, 0x1997, 0x49E4, {0x81, 0xDF, 0x59, 0x81, 0x6B, 0xA4, 0x4C, 0xBE}};
// {BC401DC6-0711-4A50-9748-A7C2974AF9B9}
constexpr GUID IID_IUserRoster = {0xBC401DC6, 0x0711, 0x4A50, {0x97, 0x48, 0xA7, 0xC2, 0x97, 0x4A, 0xF9, 0xB9}};
// {5F835A25-C8B5-40C4-8D8C-0DC44156D0C8}
constexpr GUID IID_IUserRosterEvents = {0x5F835A25, 0xC8B5, 0x40C4, {0x8D, 0x8C, 0x0D, 0xC4, 0x41, 0x56, 0xD0, 0xC8}};

struct IUserEntry : IUnknownEx {
  virtual BYTE COMPONENT_CALL IsActive() = 0;
  virtual DWORD COMPONENT_CALL GetUserID() = 0;
  virtual const char* COMPONENT_CALL GetUserName() = 0;
  virtual LONG COMPONENT_CALL GetPlayCount() = 0;
  virtual tagUserData* COMPONENT_CALL GetUserRecord() = 0;
  virtual void COMPONENT_CALL SetUserScore(const tagScoreBlock* score) = 0;
  virtual void COMPONENT_CALL SetUserStatus(const tagUserStatus* status) = 0;
};

struct IUserRosterEvents : IUnknownEx {
  virtual void COMPONENT_CALL OnRosterUserAdded(IUserEntry* user) = 0;
  virtual void COMPONENT_CALL OnRosterUserUpdated(IUserEntry* user) = 0;
  virtual void COMPONENT_CALL OnRosterUserDeleted(IUserEntry* user) = 0;
};

struct IUserRoster : IUnknownEx {
  virtual bool COMPONENT_CALL SetRosterSink(IUnknownEx* sink) = 0;
  virtual IUserEntry* COMPONENT_CALL ActivateUser(const tagUserData* user) = 0;
  virtual bool COMPONENT_CALL DeleteUser(IUserEntry* user) = 0;
  virtual bool COMPONENT_CALL UpdateUserScore(IUserEntry* user, const tagScoreBlock* score) = 0;
  virtual bool COMPONENT_CALL UpdateUserStatus(IUserEntry* user, const tagUserStatus* status) = 0;
  virtual int COMPONENT_CALL GetUserCount() = 0;
  virtual IUserEntry* COMPONENT_CALL EnumUser(WORD index) = 0;
  virtual IUserEntry* COMPONENT_CALL SearchUserByUserID(DWORD userId) = 0;
  virtual IUserEntry* COMPONENT_CALL SearchUserByGameID(DWORD gameId) = 0;
};

class CUserPool;

// One user item. Items belong to their pool for the whole run: Release leaves them there.
class CUserEntry final : public IUserEntry {
 public:
  CUserEntry() { Clear(); }

  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;

  BYTE COMPONENT_CALL IsActive() override { return active_; }
  DWORD COMPONENT_CALL GetUserID() override { return user_.dwAccountNo; }
  const char* COMPONENT_CALL GetUserName() override { return user_.szUserName; }
  // The four game counts; a sum beyond the LONG range is held at its end.
  LONG COMPONENT_CALL GetPlayCount() override;
  tagUserData* COMPONENT_CALL GetUserRecord() override { return &user_; }
  // Points, wins, losses, draws, escapes and experience; the two auxiliary values are the caller's.
  void COMPONENT_CALL SetUserScore(const tagScoreBlock* score) override;
  void COMPONENT_CALL SetUserStatus(const tagUserStatus* status) override;

 private:
  friend class CUserPool;
  friend class CUserRoster;
  void Clear() {
    active_ = 0;
    user_ = EmptyUserData();
  }

  BYTE active_;
  tagUserData user_;
};

// Free items, used as a stack. One pool serves every room of the process (Shared()); tests make
// their own. The pool deletes the items it holds only when it goes itself.
class CUserPool {
 public:
  CUserPool() = default;
  CUserPool(const CUserPool&) = delete;
  CUserPool& operator=(const CUserPool&) = delete;
  ~CUserPool();

  static CUserPool& Shared();

  // The top item, or a fresh one when the pool is empty; null when memory runs out.
  CUserEntry* Take();
  // Takes an item back, cleared. False (item not taken) only when memory runs out.
  bool Give(CUserEntry* item);

  int GetFreeCount() const { return free_.GetCount(); }

 private:
  CRecordArray<CUserEntry*> free_;
};

class CUserRoster final : public IUserRoster {
 public:
  explicit CUserRoster(CUserPool& pool = CUserPool::Shared()) : pool_(pool) {}
  CUserRoster(const CUserRoster&) = delete;
  CUserRoster& operator=(const CUserRoster&) = delete;
  // Gives every active item back to the pool in list order, without telling the sink.
  ~CUserRoster();

  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override;

  bool COMPONENT_CALL SetRosterSink(IUnknownEx* sink) override;
  IUserEntry* COMPONENT_CALL ActivateUser(const tagUserData* user) override;
  bool COMPONENT_CALL DeleteUser(IUserEntry* user) override;
  bool COMPONENT_CALL UpdateUserScore(IUserEntry* user, const tagScoreBlock* score) override;
  // False, with nothing changed, for an item of another roster or a status beyond PLAYER_DROPPED.
  bool COMPONENT_CALL UpdateUserStatus(IUserEntry* user, const tagUserStatus* status) override;
  int COMPONENT_CALL GetUserCount() override { return active_.GetCount(); }
  IUserEntry* COMPONENT_CALL EnumUser(WORD index) override;
  IUserEntry* COMPONENT_CALL SearchUserByUserID(DWORD userId) override;
  IUserEntry* COMPONENT_CALL SearchUserByGameID(DWORD gameId) override;

 private:
  int IndexOf(const IUserEntry* user) const;

  // By user id: the first active item with the id in list order and how many items have it.
  // Every arrival searches by id, and a room may hold thousands of users. Ids never change
  // while an item is active.
  struct tagIdEntry {
    CUserEntry* first;
    int count;
  };

  CUserPool& pool_;
  CRecordArray<CUserEntry*> active_;
  std::unordered_map<DWORD, tagIdEntry> byId_;
  IUserRosterEvents* sink_ = nullptr;
};
