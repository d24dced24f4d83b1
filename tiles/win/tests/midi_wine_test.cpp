// The MIDI stream player under Wine. With the test synth driver in the prefix (the script runs
// these with QUIVANE_MIDI_DEVICE=synth): the tune's notes reach the device in order and at their
// times, a loop plays the tune again, pause holds it and restart goes on, stop ends it. Without a
// MIDI device: nothing loads, at once, and every call does nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tiles/music/midi_tune.h"
#include "tiles/win/midi_stream_player.h"

namespace tiles {
namespace {

constexpr DWORD kSynthReset = 0xFFFFFFFF;

bool WithSynth() {
  const char* device = std::getenv("QUIVANE_MIDI_DEVICE");
  return device != nullptr && std::strcmp(device, "synth") == 0;
}

struct tagHeard {
  DWORD ms;
  DWORD message;
};

// What reached the test synth driver, read from the driver itself (it is loaded in this process).
class CSynth {
 public:
  CSynth() {
    module = GetModuleHandleW(L"winequivsynth.drv");
    if (module == nullptr) return;
    events = reinterpret_cast<LONG(WINAPI*)(DWORD*, DWORD*, LONG)>(reinterpret_cast<void*>(GetProcAddress(module, "SynthEvents")));
    now = reinterpret_cast<DWORD(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "SynthNow")));
    clear = reinterpret_cast<void(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "SynthClear")));
  }
  bool Ready() const { return events != nullptr && now != nullptr && clear != nullptr; }
  std::vector<tagHeard> Heard() const {
    std::vector<DWORD> t(1 << 16), m(1 << 16);
    const LONG n = events(t.data(), m.data(), LONG(t.size()));
    std::vector<tagHeard> out;
    for (LONG i = 0; i < n; ++i) out.push_back({t[i], m[i]});
    return out;
  }
  std::vector<tagHeard> NoteOns() const {
    std::vector<tagHeard> out;
    for (const tagHeard& h : Heard())
      if (h.message != kSynthReset && (h.message & 0xF0) == 0x90 && (h.message >> 16 & 0xFF) != 0) out.push_back(h);
    return out;
  }
  HMODULE module = nullptr;
  LONG(WINAPI* events)(DWORD*, DWORD*, LONG) = nullptr;
  DWORD(WINAPI* now)() = nullptr;
  void(WINAPI* clear)() = nullptr;
};

// A short tune: eight notes an eighth apart (250 ms at 120 a minute), two seconds in all.
std::vector<BYTE> ShortTune() {
  CMidiTrackWriter t;
  t.Tempo(0, 500000);
  for (int i = 0; i < 8; ++i) {
    t.NoteOn(i == 0 ? 0 : 8, 0, BYTE(60 + i), 100);
    t.NoteOff(40, 0, BYTE(60 + i));
  }
  t.End(8 + 4 * 96 - 8 * 48);
  return MidiFileBytes(96, {t});
}

void Wait(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  while (GetTickCount() < until) Sleep(5);
}

TEST(MidiPlayerWine, WithoutADeviceNothingLoadsAndNothingWaits) {
  ASSERT_FALSE(WithSynth()) << "run without the test synth driver (the script filters these)";
  EXPECT_EQ(0u, midiOutGetNumDevs());
  const std::vector<BYTE> tune = QuivaneTune();
  CMidiStreamPlayer player;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(player.LoadMidiImage(tune.data(), tune.size(), nullptr));
  EXPECT_FALSE(player.IsLoaded());
  player.Play(true);
  player.Pause();
  player.Rewind();
  player.Restart();
  player.Stop(true);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_LT(GetTickCount() - start, 200u) << "a missing device costs no time";
}

class MidiPlayerSynth : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WithSynth()) << "needs the test synth driver (tiles/win/tests/midi_wine_test.sh filters these)";
    ASSERT_GE(midiOutGetNumDevs(), 1u);
  }
};

TEST_F(MidiPlayerSynth, TheTunesNotesReachTheDeviceInOrderAndAtTempo) {
  std::vector<tagTuneNote> notes;
  const std::vector<BYTE> tune = QuivaneTune(&notes);
  CMidiStreamPlayer player;
  ASSERT_TRUE(player.LoadMidiImage(tune.data(), tune.size(), nullptr));
  CSynth synth;
  ASSERT_TRUE(synth.Ready()) << "the test synth driver is not the MIDI device";
  synth.clear();
  player.Play(true);
  EXPECT_TRUE(player.IsPlaying());
  Wait(4500);
  player.Stop(false);
  const std::vector<tagHeard> ons = synth.NoteOns();
  // 4.5 s at 120 a minute is nine quarters: the first notes of the tune, in its order.
  ASSERT_GE(ons.size(), 12u);
  std::size_t checked = 0;
  for (std::size_t i = 0; i < ons.size() && i < notes.size() && notes[i].tick < 8 * TUNE_DIVISION; ++i, ++checked) {
    EXPECT_EQ(DWORD(0x90 | notes[i].channel), ons[i].message & 0xFF) << i;
    EXPECT_EQ(notes[i].note, ons[i].message >> 8 & 0xFF) << i;
    // A tick is 500000 / 96 microseconds; each note within 40 ms of its time.
    const double expected = notes[i].tick * 500.0 / TUNE_DIVISION;
    EXPECT_NEAR(expected, double(ons[i].ms - ons[0].ms), 40.0) << "note " << i;
  }
  EXPECT_GE(checked, 12u);
  EXPECT_EQ(100 * 90 / 127 , player.ChannelVolume(1)) << "the channel volume came back through the callback";
}

TEST_F(MidiPlayerSynth, ALoopPlaysTheTuneAgainAndStopEndsIt) {
  const std::vector<BYTE> tune = ShortTune();
  CMidiStreamPlayer player;
  ASSERT_TRUE(player.LoadMidiImage(tune.data(), tune.size(), nullptr));
  CSynth synth;
  ASSERT_TRUE(synth.Ready());
  synth.clear();
  player.Play(true);
  Wait(2600);
  const DWORD stopAt = synth.now();
  player.Stop(true);
  EXPECT_TRUE(player.IsLoaded()) << "the stream is open again";
  const std::size_t heardAtStop = synth.NoteOns().size();
  Wait(600);
  const std::vector<tagHeard> ons = synth.NoteOns();
  EXPECT_EQ(heardAtStop, ons.size()) << "nothing plays after the stop";
  // The tune is two seconds: in 2.6 s a second pass has begun, the same eight keys again, two
  // seconds after the first.
  ASSERT_GE(ons.size(), 9u);
  for (std::size_t i = 0; i < ons.size(); ++i) {
    EXPECT_EQ(DWORD(60 + i % 8), ons[i].message >> 8 & 0xFF) << i;
    EXPECT_LT(ons[i].ms, stopAt + 5);
  }
  EXPECT_NEAR(2000.0, double(ons[8].ms - ons[0].ms), 40.0) << "the loop comes back without a gap";
  bool reset = false;
  for (const tagHeard& h : synth.Heard()) reset = reset || h.message == kSynthReset;
  EXPECT_TRUE(reset) << "the stop resets the device (notes off)";
  // Reopened by the stop, rewound: it plays again from the start, once the two buffers queued
  // at the reopen (60 ms each) have played.
  synth.clear();
  player.Rewind();
  player.Play(true);
  Wait(1600);
  player.Stop(false);
  const std::vector<tagHeard> again = synth.NoteOns();
  std::size_t first = 0;
  while (first < again.size() && (again[first].message >> 8 & 0xFF) != 60) ++first;
  ASSERT_LE(first, 4u) << "the start comes after what the two queued buffers hold";
  ASSERT_GE(again.size(), first + 3);
  EXPECT_EQ(61u, again[first + 1].message >> 8 & 0xFF);
  EXPECT_EQ(62u, again[first + 2].message >> 8 & 0xFF);
}

TEST_F(MidiPlayerSynth, PauseHoldsTheMusicAndRestartGoesOn) {
  const std::vector<BYTE> tune = ShortTune();
  CMidiStreamPlayer player;
  ASSERT_TRUE(player.LoadMidiImage(tune.data(), tune.size(), nullptr));
  CSynth synth;
  ASSERT_TRUE(synth.Ready());
  synth.clear();
  player.Play(true);
  Wait(300);  // notes 0..2
  player.Pause();
  EXPECT_TRUE(player.IsPaused());
  const std::size_t atPause = synth.NoteOns().size();
  Wait(500);
  EXPECT_EQ(atPause, synth.NoteOns().size()) << "a paused stream plays nothing";
  player.Restart();
  Wait(300);
  player.Stop(false);
  const std::vector<tagHeard> ons = synth.NoteOns();
  ASSERT_GT(ons.size(), atPause);
  for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(DWORD(60 + i % 8), ons[i].message >> 8 & 0xFF) << "goes on where it stopped";
}

}  // namespace
}  // namespace tiles
