// The WAVE player against a fake DirectSound device (sharing, reset, retries, lost buffers) and
// once against the real one, which has no sound card under the test runs.
#include "common/win/wave_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/tests/wave_player_test_res.h"

namespace {

// Builds a WAVE image of 8000 Hz, 8-bit mono PCM whose fmt chunk has the requested size, so tests
// can vary how much of the format structure is present.
std::vector<BYTE> MakeWave(DWORD formatSize, const std::vector<BYTE>& samples) {
  std::vector<BYTE> out;
  auto put = [&out](const void* p, std::size_t n) {
    out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  // Writes the value as it lies in memory, which on Windows is the low-byte-first order that RIFF
  // wants.
  auto dword = [&put](DWORD v) { put(&v, 4); };
  put("RIFF", 4);
  dword(0);
  put("WAVE", 4);
  put("fmt ", 4);
  dword(formatSize);
  // Zeros stand for whatever the chunk holds beyond the fields set here, among them the size of
  // extra format data at offset 16 of the longer form.
  std::vector<BYTE> format(formatSize, 0);
  const WORD pcm[] = {WAVE_FORMAT_PCM, 1};
  const DWORD rates[] = {8000, 8000};
  const WORD align[] = {1, 8};
  std::memcpy(format.data(), pcm, 4);
  std::memcpy(format.data() + 4, rates, 8);
  std::memcpy(format.data() + 12, align, formatSize >= 16 ? 4 : 2);
  put(format.data(), format.size());
  put("data", 4);
  dword(static_cast<DWORD>(samples.size()));
  put(samples.data(), samples.size());
  // The pad byte is not part of the chunk size written above: seven samples are declared as 7 but
  // take 8 bytes.
  if (samples.size() % 2) out.push_back(0);
  const DWORD riff = static_cast<DWORD>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

// An odd number of samples brings the pad byte into play, and none is zero, so samples can be told
// from zero filling.
const std::vector<BYTE> kSamples = {10, 20, 30, 40, 50, 60, 70};

// --- the fake device -------------------------------------------------------------------------

struct FakeBuffer;

// The one place where tests and fakes meet. A test sets the answers and faults before it opens a
// player, and the fakes record here what was asked of them. The fixture replaces the whole object
// before each test, so the defaults below are the starting state: everything succeeds at once.
struct FakeAudio {
  std::vector<HRESULT> createResults;  // answers of the creator in turn, then S_OK
  int createCalls = 0;
  std::vector<DWORD> pauses;
  int devicesMade = 0;
  int devicesAlive = 0;
  HWND cooperativeWindow = nullptr;
  DWORD cooperativeLevel = 0;
  HRESULT createBufferResult = S_OK;
  // Copied into each buffer as it is made. OpenWave creates the buffer and fills it in one call,
  // so a test has no moment to set the fault on the buffer itself.
  int lockLostOnNewBuffers = 0;
  DWORD lockExtraBytes = 0;  // the lock spans this much more than asked
  DSBUFFERDESC lastDesc{};
  // The bytes are copied because lastDesc keeps just a pointer to the format, which belongs to the
  // caller and need not outlive the call.
  std::vector<BYTE> lastFormat;
  int buffersAlive = 0;
  // Not owned; it goes back to null when that buffer is freed.
  FakeBuffer* lastBuffer = nullptr;
};
FakeAudio g_audio;

// Plays the part of a sound buffer with plain memory behind it. It starts with the one reference
// its creator hands on and deletes itself on the last Release. lockLost and playLost are
// countdowns: as long as one is above zero the matching call reports a lost buffer and takes one
// off, so a value of 1 fails once and then works.
struct FakeBuffer final : IDirectSoundBuffer {
  LONG refs = 1;
  std::vector<BYTE> contents;
  int lockLost = 0;
  int playLost = 0;
  int locks = 0;
  int unlocks = 0;
  int restores = 0;
  int plays = 0;
  int stops = 0;
  std::vector<DWORD> positions;  // every SetCurrentPosition
  std::vector<int> playAfterPosition;  // positions.size() at each Play
  DWORD lastPlayFlags = 99;

  // The 0xEE filling differs from the samples and from zero, so a byte the player did not write
  // shows up in the comparison.
  explicit FakeBuffer(DWORD bytes) : contents(bytes + g_audio.lockExtraBytes, 0xEE) {
    ++g_audio.buffersAlive;
    lockLost = g_audio.lockLostOnNewBuffers;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const LONG left = --refs;
    if (left == 0) {
      --g_audio.buffersAlive;
      // Without this a test could follow lastBuffer into freed memory. An older buffer that goes
      // must not clear the pointer to a newer one, hence the comparison.
      if (g_audio.lastBuffer == this) g_audio.lastBuffer = nullptr;
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolume(LPLONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPan(LPLONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstSize,
                                 LPVOID* second, LPDWORD secondSize, DWORD flags) override {
    // Counted before the checks, so refused and lost locks are included in the number that tests
    // compare.
    ++locks;
    // Accepts a lock of the entire buffer in one form alone, with offset and size zero; anything
    // else fails the open and so the test.
    if (offset != 0 || bytes != 0 || flags != DSBLOCK_ENTIREBUFFER) return DSERR_INVALIDPARAM;
    if (lockLost > 0) {
      --lockLost;
      return DSERR_BUFFERLOST;
    }
    *first = contents.data();
    *firstSize = static_cast<DWORD>(contents.size());
    // The whole buffer comes as one piece, so there is no second part. The caller may pass null
    // for both, which is why they are tested first.
    if (second != nullptr) *second = nullptr;
    if (secondSize != nullptr) *secondSize = 0;
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE Play(DWORD reserved, DWORD priority, DWORD flags) override {
    ++plays;
    // The three arguments are joined so that one comparison with 0 proves each of them zero. The
    // initial 99 keeps a missing Play from passing.
    lastPlayFlags = reserved | priority | flags;
    // Stores how many rewinds came before this Play; the values 1 and 2 after two plays mean one
    // rewind ahead of each.
    playAfterPosition.push_back(static_cast<int>(positions.size()));
    if (playLost > 0) {
      --playLost;
      return DSERR_BUFFERLOST;
    }
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) override {
    positions.push_back(position);
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetVolume(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPan(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetFrequency(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override {
    ++stops;
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE Unlock(LPVOID first, DWORD firstSize, LPVOID, DWORD) override {
    ++unlocks;
    // Unlock must receive the pointer and the size that Lock gave out, not the number of sample
    // bytes, which is smaller when the lock spans extra bytes.
    return first == contents.data() && firstSize == contents.size() ? DS_OK : DSERR_INVALIDPARAM;
  }
  HRESULT STDMETHODCALLTYPE Restore() override {
    // Counts and does nothing to the contents: writing the samples again is up to the player, as
    // with a real lost buffer.
    ++restores;
    return DS_OK;
  }
};

// Counts itself in on construction and out on the last Release, so tests can tell one device kept
// from one released and made anew.
struct FakeDevice final : IDirectSound {
  LONG refs = 1;
  FakeDevice() {
    ++g_audio.devicesMade;
    ++g_audio.devicesAlive;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = --refs;
    if (left == 0) {
      --g_audio.devicesAlive;
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out,
                                              IUnknown*) override {
    *out = nullptr;
    // Description and format are recorded before the refusal below, so they show the last request
    // even when it failed.
    g_audio.lastDesc = *desc;
    const BYTE* format = reinterpret_cast<const BYTE*>(desc->lpwfxFormat);
    // Takes over as many extra bytes as cbSize states. The player must therefore have cut cbSize
    // down to what its format block really holds.
    g_audio.lastFormat.assign(format, format + sizeof(WAVEFORMATEX) + desc->lpwfxFormat->cbSize);
    if (FAILED(g_audio.createBufferResult)) return g_audio.createBufferResult;
    FakeBuffer* buffer = new FakeBuffer(desc->dwBufferBytes);
    g_audio.lastBuffer = buffer;
    *out = buffer;
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override {
    // Kept for comparison with the window the test expects: the desktop by default, or the one set
    // as main window.
    g_audio.cooperativeWindow = window;
    g_audio.cooperativeLevel = level;
    return DS_OK;
  }
  HRESULT STDMETHODCALLTYPE Compact() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Initialize(LPCGUID) override { return E_NOTIMPL; }
};

// Takes the place of the system's creator function. Each call uses up one turn, whatever its
// outcome, and from the end of the answer list on it makes a fresh device with one reference for
// the caller.
HRESULT WINAPI FakeCreate(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
  *sound = nullptr;
  const std::size_t turn = static_cast<std::size_t>(g_audio.createCalls++);
  // The player has to ask for the default device and without an outer object; any other request
  // ends in failure.
  if (device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  if (turn < g_audio.createResults.size() && FAILED(g_audio.createResults[turn]))
    return g_audio.createResults[turn];
  *sound = new FakeDevice;
  return DS_OK;
}

void FakePause(DWORD milliseconds) { g_audio.pauses.push_back(milliseconds); }

// Puts the fakes in for the length of a test and afterwards checks that nothing was left behind. A
// test normally needs no leak check of its own, since its players are locals and are gone before
// TearDown runs.
class WavePlayerFake : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first open: a plain assignment clears counters, answers and faults
    // together.
    g_audio = FakeAudio{};
    previousCreator = CWavePlayer::SetDeviceCreator(FakeCreate);
    previousPause = CWavePlayer::SetRetryPause(FakePause);
    wave = MakeWave(16, kSamples);
  }
  void TearDown() override {
    // The earlier creator and pause are put back, not just null, so whatever was installed before
    // the test is in force again.
    CWavePlayer::SetDeviceCreator(previousCreator);
    CWavePlayer::SetRetryPause(previousPause);
    CWavePlayer::SetMainWindow(nullptr);
    // These hold if the last player to go gave up its buffer and the shared device; a reference
    // too many leaves one of the counts above 0.
    EXPECT_EQ(CWavePlayer::LivingPlayers(), 0);
    EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
    EXPECT_EQ(g_audio.devicesAlive, 0);
    EXPECT_EQ(g_audio.buffersAlive, 0);
  }
  bool Open(CWavePlayer& player) {
    return player.OpenWave(wave.data(), static_cast<DWORD>(wave.size()));
  }

  CWavePlayer::DeviceCreator previousCreator = nullptr;
  CWavePlayer::RetryPause previousPause = nullptr;
  std::vector<BYTE> wave;
};

TEST_F(WavePlayerFake, OpenMakesStaticBufferWithSamples) {
  CWavePlayer player;
  EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);  // constructing touches no device
  ASSERT_TRUE(Open(player));
  ASSERT_NE(CWavePlayer::SharedDevice(), nullptr);
  EXPECT_EQ(g_audio.cooperativeLevel, static_cast<DWORD>(DSSCL_NORMAL));
  EXPECT_EQ(g_audio.cooperativeWindow, GetDesktopWindow());
  // Four DWORDs, a 4-byte pointer and a 16-byte GUID make 36, so the number holds for a 32-bit
  // build.
  EXPECT_EQ(g_audio.lastDesc.dwSize, 36u);
  EXPECT_EQ(g_audio.lastDesc.dwFlags, static_cast<DWORD>(DSBCAPS_STATIC));
  EXPECT_EQ(g_audio.lastDesc.dwBufferBytes, kSamples.size());
  EXPECT_EQ(g_audio.lastDesc.dwReserved, 0u);
  const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(g_audio.lastFormat.data());
  EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format->nSamplesPerSec, 8000u);
  EXPECT_EQ(format->wBitsPerSample, 8);
  EXPECT_EQ(format->cbSize, 0);
  FakeBuffer* buffer = g_audio.lastBuffer;
  ASSERT_NE(buffer, nullptr);
  // Seven bytes, without the pad byte that follows them in the image.
  EXPECT_EQ(buffer->contents, kSamples);
  EXPECT_EQ(buffer->unlocks, 1);
  // Opening fills the buffer but starts no sound.
  EXPECT_EQ(buffer->plays, 0);
}

TEST_F(WavePlayerFake, CooperatesWithMainWindowWhenSet) {
  HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CWavePlayer::SetMainWindow(window);
  {
    // The player sits in an inner block so that it and the device are gone before the window is
    // destroyed.
    CWavePlayer player;
    ASSERT_TRUE(Open(player));
    EXPECT_EQ(g_audio.cooperativeWindow, window);
  }
  DestroyWindow(window);
}

TEST_F(WavePlayerFake, ShortFormatIsPaddedAndLongLockIsZeroFilled) {
  // A 14-byte format ends right before the bits per sample, so that field and cbSize must arrive
  // as 0 and not as the bytes that follow in the image.
  wave = MakeWave(14, kSamples);
  // The lock then spans 10 bytes for 7 samples. The last three must turn from the 0xEE filling to
  // 0, or they would be heard as noise.
  g_audio.lockExtraBytes = 3;
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(g_audio.lastFormat.data());
  EXPECT_EQ(format->nBlockAlign, 1);
  EXPECT_EQ(format->wBitsPerSample, 0);
  EXPECT_EQ(format->cbSize, 0);
  std::vector<BYTE> expected = kSamples;
  expected.insert(expected.end(), 3, 0);
  EXPECT_EQ(g_audio.lastBuffer->contents, expected);
}

TEST_F(WavePlayerFake, FormatExtraBytesBeyondChunkAreCut) {
  wave = MakeWave(20, kSamples);  // cbSize claims 40 bytes; only 2 follow
  const WORD claimed = 40;
  // The fmt payload starts at 20 and cbSize at 16 within it. Of the 20 bytes 18 are the fixed
  // structure, so 2 is the most that may be passed on.
  std::memcpy(wave.data() + 20 + 16, &claimed, 2);
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(g_audio.lastFormat.data());
  EXPECT_EQ(format->cbSize, 2);
}

TEST_F(WavePlayerFake, BadImagesFailToOpen) {
  std::vector<BYTE> shortFormat = MakeWave(12, kSamples);
  std::vector<BYTE> cut = MakeWave(16, kSamples);
  // Takes away the pad byte and three samples: the chunk still declares 7 bytes and 4 are left.
  cut.resize(cut.size() - 4);
  CWavePlayer player;
  EXPECT_FALSE(player.OpenWave(shortFormat.data(), static_cast<DWORD>(shortFormat.size())));
  EXPECT_FALSE(player.OpenWave(cut.data(), static_cast<DWORD>(cut.size())));
  EXPECT_EQ(g_audio.buffersAlive, 0);
  player.PlayWave();  // nothing opened: nothing to play, no crash
  player.StopWave();
}

TEST_F(WavePlayerFake, FailedBufferLeavesPlayerEmpty) {
  g_audio.createBufferResult = DSERR_OUTOFMEMORY;
  CWavePlayer player;
  EXPECT_FALSE(Open(player));
  g_audio.createBufferResult = DS_OK;
  ASSERT_TRUE(Open(player));
  // The device survives the failed buffer, and the second open uses it again.
  EXPECT_EQ(g_audio.devicesMade, 1);
}

TEST_F(WavePlayerFake, LockLostOnceIsRestored) {
  g_audio.lockLostOnNewBuffers = 1;
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  EXPECT_EQ(g_audio.lastBuffer->restores, 1);
  // The first lock reports the loss, Restore follows, and the second lock succeeds and takes the
  // samples.
  EXPECT_EQ(g_audio.lastBuffer->locks, 2);
  EXPECT_EQ(g_audio.lastBuffer->contents, kSamples);
}

TEST_F(WavePlayerFake, LockLostTwiceFailsAndFreesBuffer) {
  // One loss more than the player puts up with: it gives the buffer back, and the PlayWave below
  // finds nothing to play.
  g_audio.lockLostOnNewBuffers = 2;
  CWavePlayer player;
  EXPECT_FALSE(Open(player));
  EXPECT_EQ(g_audio.buffersAlive, 0);
  player.PlayWave();
}

TEST_F(WavePlayerFake, PlayStartsFromTheBeginningEveryTime) {
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  FakeBuffer* buffer = g_audio.lastBuffer;
  player.PlayWave();
  player.PlayWave();  // still playing: starts over
  EXPECT_EQ(buffer->plays, 2);
  EXPECT_EQ(buffer->positions, (std::vector<DWORD>{0, 0}));
  EXPECT_EQ(buffer->playAfterPosition, (std::vector<int>{1, 2}));
  EXPECT_EQ(buffer->lastPlayFlags, 0u);  // once, not looping
  player.StopWave();
  // A lower bound on purpose: how often the player stops the buffer around a replay is left open.
  EXPECT_GE(buffer->stops, 1);
}

TEST_F(WavePlayerFake, LostBufferAtPlayIsRefilledAndReplayedOnce) {
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  FakeBuffer* buffer = g_audio.lastBuffer;
  std::fill(buffer->contents.begin(), buffer->contents.end(), 0);  // what a lost buffer holds
  // Both faults are set, so the first Play and the first Lock of the refill each report a loss,
  // and a single Restore must be enough to cover them.
  buffer->playLost = 1;
  buffer->lockLost = 1;
  player.PlayWave();
  EXPECT_EQ(buffer->plays, 2);
  EXPECT_EQ(buffer->restores, 1);
  EXPECT_EQ(buffer->contents, kSamples);

  // Two more plays, the failed one and its single repeat, bring the total from 2 to 4. A loop that
  // ran until success would go on to 8.
  buffer->playLost = 5;  // lost for good: one more try only
  player.PlayWave();
  EXPECT_EQ(buffer->plays, 4);
}

TEST_F(WavePlayerFake, DisabledPlayerOpensButDoesNotPlay) {
  CWavePlayer player;
  // The switch is looked at when playing, not when opening, so the buffer is ready as soon as the
  // player is enabled again.
  player.SetEnabled(false);
  ASSERT_TRUE(Open(player));
  player.PlayWave();
  EXPECT_EQ(g_audio.lastBuffer->plays, 0);
  player.SetEnabled(true);
  player.PlayWave();
  EXPECT_EQ(g_audio.lastBuffer->plays, 1);
}

TEST_F(WavePlayerFake, EmptySoundIsNotPlayed) {
  // A data chunk of length zero is a proper image, so opening works, but Play must not reach the
  // buffer.
  wave = MakeWave(16, {});
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  player.PlayWave();
  EXPECT_EQ(g_audio.lastBuffer->plays, 0);
}

TEST_F(WavePlayerFake, PlayersShareOneDeviceUntilTheLastGoes) {
  // Held by pointer so that the test decides which player goes first.
  auto first = std::make_unique<CWavePlayer>();
  auto second = std::make_unique<CWavePlayer>();
  ASSERT_TRUE(Open(*first));
  IDirectSound* device = CWavePlayer::SharedDevice();
  ASSERT_TRUE(Open(*second));
  FakeBuffer* secondBuffer = g_audio.lastBuffer;
  EXPECT_EQ(CWavePlayer::SharedDevice(), device);
  EXPECT_EQ(g_audio.devicesMade, 1);
  EXPECT_EQ(g_audio.createCalls, 1);

  // The player that caused the device to be made goes first; the device must stay, because it
  // belongs to all players together.
  first.reset();
  EXPECT_EQ(g_audio.devicesAlive, 1);
  EXPECT_EQ(g_audio.buffersAlive, 1);
  second->PlayWave();
  EXPECT_EQ(secondBuffer->plays, 1);

  second.reset();
  EXPECT_EQ(g_audio.devicesAlive, 0);
  EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
}

TEST_F(WavePlayerFake, ResetKeepsDeviceForOthersAndReleasesItWhenAlone) {
  {
    CWavePlayer a, b, c;
    ASSERT_TRUE(Open(a));
    ASSERT_TRUE(Open(b));
    ASSERT_TRUE(Open(c));
    FakeBuffer* cBuffer = g_audio.lastBuffer;  // made last
    // Disabled beforehand so that the check after the reset shows that ResetPlayer also switches a
    // player back on.
    b.SetEnabled(false);
    // Of three open players the middle one is emptied: its buffer goes, while two buffers and the
    // device remain for the others.
    b.ResetPlayer();
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_EQ(g_audio.buffersAlive, 2);
    EXPECT_EQ(g_audio.devicesAlive, 1);
    c.PlayWave();
    EXPECT_EQ(cBuffer->plays, 1);
    b.PlayWave();  // emptied: nothing to play
    EXPECT_EQ(g_audio.buffersAlive, 2);
  }
  {
    CWavePlayer only;
    ASSERT_TRUE(Open(only));
    // The device of the block above went with its last player, so this open had to make the second
    // one.
    EXPECT_EQ(g_audio.devicesMade, 2);
    // With no other player around, the reset lets go of the device as well, though the player
    // itself lives on and can open again.
    only.ResetPlayer();
    EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
    EXPECT_EQ(g_audio.devicesAlive, 0);
    ASSERT_TRUE(Open(only));  // a new device is made
    EXPECT_EQ(g_audio.devicesMade, 3);
    EXPECT_NE(CWavePlayer::SharedDevice(), nullptr);
  }
}

TEST_F(WavePlayerFake, OpeningAgainReplacesTheOldBuffer) {
  CWavePlayer player;
  ASSERT_TRUE(Open(player));
  ASSERT_TRUE(Open(player));
  // The first buffer must have been released, or two would be alive.
  EXPECT_EQ(g_audio.buffersAlive, 1);
}

// The count of calls includes the first one, so it is one more than the number of retries.
struct RetryCase {
  const char* name;
  std::vector<HRESULT> answers;
  bool opens;
  int calls;
};

// The fixture is not parameterized, so the parameter comes in through a second base class, and
// each case still gets the fixture's setup and leak checks.
class WavePlayerRetry : public WavePlayerFake, public testing::WithParamInterface<RetryCase> {};

TEST_P(WavePlayerRetry, CreationRetriesOnlyWhileWorthIt) {
  const RetryCase& c = GetParam();
  g_audio.createResults = c.answers;
  CWavePlayer player;
  EXPECT_EQ(Open(player), c.opens);
  EXPECT_EQ(g_audio.createCalls, c.calls);
  // A pause of 500 ms lies between two calls and none follows the last: ten calls give nine
  // pauses, and a single call gives an empty list.
  EXPECT_EQ(g_audio.pauses, std::vector<DWORD>(c.calls - 1, 500));
  EXPECT_EQ(CWavePlayer::SharedDevice() != nullptr, c.opens);
  if (!c.opens) {
    // Nothing is remembered: the next open of any player tries again.
    g_audio.createResults.clear();
    g_audio.createCalls = 0;
    CWavePlayer other;
    EXPECT_TRUE(Open(other));
    EXPECT_EQ(g_audio.createCalls, 1);
  }
}

const HRESULT kAllocated = DSERR_ALLOCATED;
const HRESULT kNoDriver = DSERR_NODRIVER;

// Retrying is limited to the two answers that may pass. Twelve failures are more than the ten
// calls allowed, so the limit ends these cases and not the end of the list. Nine failures leave
// the tenth call to succeed. In the last case the second answer stops the retries, and the third
// is never asked for.
INSTANTIATE_TEST_SUITE_P(
    Answers, WavePlayerRetry,
    testing::Values(
        RetryCase{"FirstCallWorks", {}, true, 1},
        RetryCase{"AllocatedThenWorks", {kAllocated, kNoDriver}, true, 3},
        RetryCase{"NinthRetryWorks", std::vector<HRESULT>(9, kNoDriver), true, 10},
        RetryCase{"NoDriverGivesUpAfterTenCalls", std::vector<HRESULT>(12, kNoDriver), false, 10},
        RetryCase{"AllocatedGivesUpAfterTenCalls", std::vector<HRESULT>(12, kAllocated), false, 10},
        RetryCase{"InvalidParamEndsAtOnce", {E_INVALIDARG}, false, 1},
        RetryCase{"OtherFailureAfterRetryEnds", {kAllocated, E_OUTOFMEMORY, kAllocated}, false, 2}),
    [](const testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST_F(WavePlayerFake, LoadsOwnWaveResourceByNameAndId) {
  CWavePlayer byName, byId, missing;
  ASSERT_TRUE(byName.LoadWaveResource("TEST_CLICK"));
  // The resource has a LIST chunk first and 41 samples with a pad byte.
  EXPECT_EQ(g_audio.lastDesc.dwBufferBytes, 41u);
  EXPECT_EQ(g_audio.lastBuffer->contents.front(), 0x58);
  EXPECT_EQ(g_audio.lastBuffer->contents.back(), 0x58);
  // The number travels in the pointer argument, so this takes the same route as the name but is
  // looked up by id.
  ASSERT_TRUE(byId.LoadWaveResource(MAKEINTRESOURCEA(IDW_TEST_CLICK)));
  EXPECT_EQ(g_audio.lastDesc.dwBufferBytes, 41u);
  EXPECT_FALSE(missing.LoadWaveResource("NO_SUCH_SOUND"));
}

// --- the real DirectSound --------------------------------------------------------------------

BOOL CALLBACK CountDevice(LPGUID, LPCSTR, LPCSTR, LPVOID count) {
  ++*static_cast<int*>(count);
  return TRUE;
}

// Returning TRUE lets the enumeration run to the end, so all windows of the thread are counted.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Runs without the fixture, and so with the creator and pause that its TearDown put back. Playing
// and stopping are called whether or not the open worked, since neither may fail on an empty
// player.
TEST(WavePlayerRealDevice, WithoutSoundCardFailsFastAndQuietly) {
  int devices = 0;
  DirectSoundEnumerateA(CountDevice, &devices);
  const std::vector<BYTE> wave = MakeWave(16, kSamples);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  bool opened = false;
  {
    // The inner block puts the player's destruction inside the measured time and before the checks
    // on shared state.
    CWavePlayer player;
    opened = player.OpenWave(wave.data(), static_cast<DWORD>(wave.size()));
    player.PlayWave();
    player.StopWave();
  }
  QueryPerformanceCounter(&end);
  const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  // A limit of one second leaves room for a single 500 ms pause at the most, where the full series
  // of nine would take 4.5 seconds.
  EXPECT_LT(seconds, 1.0);  // no retry pauses: the answer without a card is not worth waiting for
  // A machine with a sound device (even a null one) opens; the test machines have none.
  EXPECT_EQ(opened, devices > 0) << devices << " devices";
  int windows = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 0);  // no message box or other window was raised
  EXPECT_EQ(CWavePlayer::SharedDevice(), nullptr);
  EXPECT_EQ(CWavePlayer::LivingPlayers(), 0);
}

}  // namespace
