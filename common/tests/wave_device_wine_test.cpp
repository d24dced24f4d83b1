// The device gate under Wine: a machine without sound is asked once for all players; a busy
// device is asked again; the real DirectSound without a sound server costs well under a second
// however many players open; a damaged image is refused without a byte read past its end.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "common/win/wave_device.h"
#include "common/win/wave_player.h"

namespace {

// Stands in for the sound device and never yields a buffer, so OpenWave fails in each test that
// uses it. The tests therefore judge by the shared device and by buffersAsked how far a player
// got. It is a global object: Release counts down but deletes nothing, and the first reference
// belongs to the global itself.
struct FakeDevice final : IDirectSound {
  int refs = 1;
  int buffersAsked = 0;
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override {
    // Counted before the refusal, so a test can tell "asked and refused" from "never asked".
    ++buffersAsked;
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  STDMETHOD(GetCaps)(LPDSCAPS) override { return E_NOTIMPL; }
  STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override { return E_NOTIMPL; }
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return S_OK; }
  STDMETHOD(Compact)() override { return S_OK; }
  STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetSpeakerConfig)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(Initialize)(LPCGUID) override { return S_OK; }
};

FakeDevice g_device;
std::vector<HRESULT> g_answers;  // the system's answers in turn, then S_OK with the fake device
std::vector<DWORD> g_pauses;

// Hands out the queued answers one by one. A failure goes back to the caller; a success in the
// queue or an empty queue leads on to the fake device.
HRESULT WINAPI FakeSystem(LPCGUID, LPDIRECTSOUND* sound, LPUNKNOWN) {
  if (!g_answers.empty()) {
    const HRESULT r = g_answers.front();
    g_answers.erase(g_answers.begin());
    if (FAILED(r)) return r;
  }
  // The caller receives a reference of its own; once it is released the count is back at 1.
  g_device.AddRef();
  *sound = &g_device;
  return S_OK;
}

// Records the wait instead of sleeping, so the retry cases take no time.
void CountPause(DWORD ms) { g_pauses.push_back(ms); }

// A WAVE image of 16-bit mono samples.
std::vector<BYTE> MakeWave(DWORD samples) {
  std::vector<BYTE> w;
  auto dword = [&](DWORD v) { for (int i = 0; i < 4; ++i) w.push_back(BYTE(v >> (8 * i))); };
  auto word = [&](WORD v) { w.push_back(BYTE(v)); w.push_back(BYTE(v >> 8)); };
  const DWORD data = samples * 2;
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  // "WAVE" takes 4 bytes, the fmt chunk 8 + 16 and the data head 8; the samples follow.
  dword(4 + 8 + 16 + 8 + data);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  dword(16);
  word(1);
  word(1);
  dword(22050);
  // Bytes per second: 22050 samples of 2 bytes.
  dword(44100);
  word(2);
  word(16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  dword(data);
  for (DWORD i = 0; i < samples; ++i) word(WORD(i * 977));
  return w;
}

class WaveDeviceGate : public ::testing::Test {
 protected:
  void SetUp() override {
    g_answers.clear();
    g_pauses.clear();
    // The fakes are globals, so counts left by the test before would spoil the exact comparisons.
    g_device.refs = 1;
    g_device.buffersAsked = 0;
    // The gate remembers answers across tests; without this a remembered failure would keep the
    // fake system from being asked at all.
    CWaveDeviceGate::Forget();
    CWaveDeviceGate::SetSystemCreator(FakeSystem);
    CWaveDeviceGate::Install();
    CWavePlayer::SetRetryPause(CountPause);
  }
  // Creators and pause are static too. They are taken out again so that the test on the real
  // system does not meet the fakes.
  void TearDown() override {
    CWaveDeviceGate::SetSystemCreator(nullptr);
    CWaveDeviceGate::Forget();
    CWavePlayer::SetDeviceCreator(nullptr);
    CWavePlayer::SetRetryPause(nullptr);
  }
  bool Open(CWavePlayer& player) { return player.OpenWave(wave.data(), DWORD(wave.size())); }
  std::vector<BYTE> wave = MakeWave(64);
};

}  // namespace

TEST_F(WaveDeviceGate, NoEndpointIsAskedOnceHoweverManyPlayersOpen) {
  // Sixteen opens follow, so with 20 answers queued each further question would fail too and show
  // in the count, instead of reaching the fake device.
  g_answers.assign(20, E_INVALIDARG);
  CWavePlayer players[8];
  for (CWavePlayer& p : players) EXPECT_FALSE(Open(p));
  for (CWavePlayer& p : players) EXPECT_FALSE(Open(p));
  EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 1);
  EXPECT_TRUE(g_pauses.empty());
  EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
}

TEST_F(WaveDeviceGate, NoDriverIsWaitedForOnceThenRemembered) {
  g_answers.assign(20, DSERR_NODRIVER);
  CWavePlayer first, second, third;
  EXPECT_FALSE(Open(first));
  EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 1);
  // One pause means that the player did ask a second time; the system count of 1 shows that the
  // gate gave that second answer from memory.
  EXPECT_EQ(g_pauses, std::vector<DWORD>{500});
  EXPECT_FALSE(Open(second));
  EXPECT_FALSE(Open(third));
  EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 1);
  EXPECT_EQ(g_pauses.size(), 1u);
  // Forgotten, the system is asked again.
  CWaveDeviceGate::Forget();
  g_answers.clear();
  EXPECT_FALSE(Open(first));  // the fake device makes no buffers
  EXPECT_NE(CWavePlayer::SharedDevice(), nullptr);
}

TEST_F(WaveDeviceGate, ABusyDeviceIsAskedAgainAsThePlayerRetries) {
  // Unlike a missing driver, this answer is not kept: three refusals and the success make 4 calls,
  // with a pause after each refusal.
  g_answers = {DSERR_ALLOCATED, DSERR_ALLOCATED, DSERR_ALLOCATED};
  {
    CWavePlayer player;
    // The result is ignored, since the open fails at the buffer in any case.
    Open(player);
    EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 4);
    EXPECT_EQ(g_pauses.size(), 3u);
    EXPECT_EQ(CWavePlayer::SharedDevice(), &g_device);
    EXPECT_EQ(g_device.buffersAsked, 1);
  }
  // The last player released the device; the next one makes it again.
  EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
  EXPECT_EQ(g_device.refs, 1);
  CWavePlayer next;
  Open(next);
  EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 5);
}

TEST_F(WaveDeviceGate, DamagedImagesAreRefusedWithoutReadingPastTheirEnd) {
  // Each cut of the image ends right before a page nothing may read.
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const DWORD page = info.dwPageSize;
  // Two pages in one piece: images are laid against the end of the first, and the second is closed
  // to all access.
  BYTE* area = static_cast<BYTE*>(VirtualAlloc(nullptr, page * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(area, nullptr);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(area + page, page, PAGE_NOACCESS, &old));
  CWavePlayer player;
  for (DWORD cut = 0; cut < wave.size(); ++cut) {
    // Places the last byte right before the closed page. With a cut of 0 the pointer is the closed
    // page itself, so not even one byte may be read.
    BYTE* image = area + page - cut;
    std::memcpy(image, wave.data(), cut);
    g_device.buffersAsked = 0;
    EXPECT_FALSE(player.OpenWave(image, cut)) << cut;
    EXPECT_EQ(g_device.buffersAsked, 0) << cut;  // refused before any buffer is asked for
  }
  // A chunk that claims more than the image holds.
  std::vector<BYTE> lying = wave;
  // Bytes 40 to 43 hold the data size. 128 becomes 0xFFFF, or 65535, while the image still ends
  // after 128 bytes of samples.
  lying[40] = 0xFF;
  lying[41] = 0xFF;
  BYTE* image = area + page - lying.size();
  std::memcpy(image, lying.data(), lying.size());
  g_device.buffersAsked = 0;
  EXPECT_FALSE(player.OpenWave(image, DWORD(lying.size())));
  EXPECT_EQ(g_device.buffersAsked, 0);
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  VirtualFree(area, 0, MEM_RELEASE);
}

// Returning TRUE keeps the enumeration going, so the count covers all devices.
BOOL CALLBACK CountDevice(LPGUID, LPCSTR, LPCSTR, LPVOID count) {
  ++*static_cast<int*>(count);
  return TRUE;
}

TEST(WaveDeviceGateRealSystem, StartCostsWellUnderASecondHoweverManyPlayersOpen) {
  CWaveDeviceGate::Forget();
  CWaveDeviceGate::SetSystemCreator(nullptr);
  CWaveDeviceGate::Install();
  int devices = 0;
  DirectSoundEnumerateA(CountDevice, &devices);
  // 2205 samples at 22050 per second are a tenth of a second of sound.
  const std::vector<BYTE> wave = MakeWave(2205);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  int opened = 0;
  {
    // The players live in an inner block so that their destruction falls inside the measured time.
    CWavePlayer players[8];
    for (int round = 0; round < 3; ++round)
      for (CWavePlayer& p : players) {
        // Emptying the player first makes each round open from scratch, 8 players times 3 rounds
        // being the 24 opens expected below.
        p.ResetPlayer();
        opened += p.OpenWave(wave.data(), DWORD(wave.size())) ? 1 : 0;
      }
  }
  QueryPerformanceCounter(&end);
  const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  EXPECT_LT(seconds, 1.0);
  if (devices == 0) {
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(CWaveDeviceGate::SystemCalls(), 1);
  } else {
    EXPECT_EQ(opened, 24) << devices << " devices";
  }
  CWavePlayer::SetDeviceCreator(nullptr);
  CWaveDeviceGate::Forget();
}
