// The MIDI file reader and the stream buffers, on Quivane's own tune and on small files written
// for one rule each, and on damaged files (refused or stopped, never read past their end: the
// sanitizers watch every read).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tiles/music/midi_sequence.h"
#include "tiles/music/midi_tune.h"

namespace tiles {
namespace {

// A stream event with its tick counted from the start of the stream instead of from the event
// before it.
struct tagAbsEvent {
  std::uint64_t tick;
  DWORD word;
};

// The events of a buffer, their ticks made absolute from `tick`.
std::vector<tagAbsEvent> Events(const std::vector<BYTE>& buffer, std::size_t used, std::uint64_t& tick) {
  std::vector<tagAbsEvent> out;
  for (std::size_t at = 0; at + MIDI_EVENT_SIZE <= used; at += MIDI_EVENT_SIZE) {
    tagMidiStreamEvent e;
    std::memcpy(&e, buffer.data() + at, sizeof(e));
    EXPECT_EQ(0u, e.dwStreamID);
    // The caller's tick is moved on and kept for the next buffer, because the first delta of a
    // buffer counts from the last event of the buffer before.
    tick += e.dwDeltaTime;
    out.push_back({tick, e.dwEvent});
  }
  return out;
}

// What one run of Play gave. There is a size for every fill, the last one included, but a span
// only for fills that wrote something, so the two lists need not line up by index.
struct tagPlayed {
  std::vector<tagAbsEvent> events;
  std::vector<std::size_t> bufferSizes;
  std::vector<std::uint64_t> bufferSpans;  // ticks from a buffer's first event to its last
  enMidiFill last = enMidiFill::Filled;
};

// Plays a sequence through buffers of `capacity` bytes until it ends (or `buffers` are filled).
tagPlayed Play(CMidiSequence& seq, std::size_t capacity, bool loop = false, int buffers = 10000) {
  tagPlayed played;
  // The 16 bytes behind the capacity hold a known pattern, checked after every fill, so a write
  // past the limit shows even though the memory belongs to the vector.
  std::vector<BYTE> buffer(capacity + 16, 0xCD);
  std::uint64_t tick = 0;
  for (int i = 0; i < buffers; ++i) {
    std::size_t used = 0;
    // Only the first fill starts a stream; passing true again would set the ticks back to 0 in the
    // middle of the run.
    played.last = seq.FillBuffer(buffer.data(), capacity, used, i == 0, loop);
    EXPECT_LE(used, capacity);
    EXPECT_EQ(0u, used % MIDI_EVENT_SIZE);
    for (std::size_t b = capacity; b < buffer.size(); ++b) EXPECT_EQ(0xCD, buffer[b]) << "written past the buffer";
    const auto events = Events(buffer, used, tick);
    played.bufferSizes.push_back(used);
    if (!events.empty()) played.bufferSpans.push_back(events.back().tick - events.front().tick);
    played.events.insert(played.events.end(), events.begin(), events.end());
    // The stop comes after the events are stored, since a fill that ends in Error may have written
    // some before it met the damage.
    if (played.last != enMidiFill::Filled) break;
  }
  return played;
}

// Keeps the notes that start. A note on of velocity 0 is how the track writer spells a note off,
// so the velocity has to be checked as well as the status. The top byte is compared first because
// a tempo word holds a number where a short message holds its status.
std::vector<tagAbsEvent> NoteOns(const std::vector<tagAbsEvent>& events) {
  std::vector<tagAbsEvent> out;
  for (const tagAbsEvent& e : events)
    if ((e.word & 0xFF000000u) == MIDI_EVT_SHORT && (e.word & 0xF0) == 0x90 && (e.word >> 16 & 0xFF) != 0)
      out.push_back(e);
  return out;
}

TEST(MidiSequence, TheTuneLoadsWithItsHeaderAndTracks) {
  const std::vector<BYTE> tune = QuivaneTune();
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(tune.data(), tune.size()));
  EXPECT_EQ(1, seq.Format());
  // The tempo, bass and melody tracks; with more than one track MidiFileBytes writes format 1.
  EXPECT_EQ(3, seq.TrackCount());
  EXPECT_EQ(TUNE_DIVISION, seq.Division());
  EXPECT_FALSE(seq.Load(tune.data(), tune.size())) << "only when nothing is loaded yet";
}

TEST(MidiSequence, EveryNoteOfTheTuneComesInTimeOrderAtItsTick) {
  std::vector<tagTuneNote> notes;
  const std::vector<BYTE> tune = QuivaneTune(&notes);
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(tune.data(), tune.size()));
  // A megabyte never fills up with this tune, so time alone decides where each buffer stops.
  const tagPlayed played = Play(seq, 1 << 20);
  EXPECT_EQ(enMidiFill::End, played.last);
  EXPECT_GT(played.bufferSizes.size(), 30u) << "however big a buffer, it covers 60 ms";
  std::size_t used = 0;
  std::vector<BYTE> more(64);
  // Asking again after the end changes nothing: the tracks stay ended until a rewind, so the
  // answer is End with no bytes.
  EXPECT_EQ(enMidiFill::End, seq.FillBuffer(more.data(), more.size(), used, false, false));
  EXPECT_EQ(0u, used);

  const std::vector<tagAbsEvent> ons = NoteOns(played.events);
  // The counts must agree before the loop indexes both lists by the same number.
  ASSERT_EQ(notes.size(), ons.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // Position by position this also fixes the order of notes that start together, bass before
    // melody, which the list from QuivaneTune sorts the same way.
    EXPECT_EQ(notes[i].tick, ons[i].tick) << i;
    EXPECT_EQ(DWORD(0x90 | notes[i].channel), ons[i].word & 0xFF) << i;
    EXPECT_EQ(notes[i].note, ons[i].word >> 8 & 0xFF) << i;
  }
  // Tempo events carry the tempo; the channel volume asks for the callback, nothing else does.
  int tempos = 0, volumes = 0;
  for (const tagAbsEvent& e : played.events) {
    // Tempo is tested before the controller, because the low 24 bits of a tempo word are
    // microseconds and could look like any status.
    if ((e.word & 0xFF000000u) == MIDI_EVT_TEMPO) {
      ++tempos;
      EXPECT_EQ(tempos == 1 ? 500000u : 428571u, e.word & 0xFFFFFF);
      // The second tempo lies 16 quarters in, at tick 1536. The percentage is still 100, so the
      // words carry the file's own numbers.
      EXPECT_EQ(tempos == 1 ? 0u : 16u * TUNE_DIVISION, e.tick);
    } else if ((e.word & 0xF0) == 0xB0 && (e.word >> 8 & 0xFF) == 7) {
      ++volumes;
      EXPECT_EQ(MIDI_EVT_CALLBACK, e.word & MIDI_EVT_CALLBACK);
    } else {
      EXPECT_EQ(0u, e.word & MIDI_EVT_CALLBACK);
    }
  }
  EXPECT_EQ(2, tempos);
  // One channel volume for the melody and one for the bass.
  EXPECT_EQ(2, volumes);
  EXPECT_EQ(428571u, seq.Tempo());
}

TEST(MidiSequence, SmallBuffersCarryTheSameStreamEachWithinItsSpan) {
  const std::vector<BYTE> tune = QuivaneTune();
  CMidiSequence whole, parts;
  ASSERT_TRUE(whole.Load(tune.data(), tune.size()));
  ASSERT_TRUE(parts.Load(tune.data(), tune.size()));
  const tagPlayed a = Play(whole, 1 << 20);
  // 1024 is no multiple of 12, so 1020 bytes are used, room for 85 events.
  const tagPlayed b = Play(parts, 1024);
  EXPECT_EQ(enMidiFill::End, b.last);
  ASSERT_EQ(a.events.size(), b.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    // Equal absolute ticks show that no time is lost or counted twice where one buffer ends and
    // the next begins.
    EXPECT_EQ(a.events[i].tick, b.events[i].tick) << i;
    EXPECT_EQ(a.events[i].word, b.events[i].word) << i;
  }
  // 60 ms at 140 a minute is 13 ticks of 96 a quarter (14 at 120): one event past the span may
  // still go in, so a buffer spans at most the span and one gap of the tune (a half note here).
  EXPECT_GT(b.bufferSizes.size(), 20u);
  for (std::uint64_t span : b.bufferSpans) EXPECT_LE(span, 11u + 2 * TUNE_DIVISION);
}

// A tiny file: one track of notes every `gap` ticks at tempo 500000, division 96 (span 11).
std::vector<BYTE> Ticking(int notes, DWORD gap, bool runningStatus = true) {
  CMidiTrackWriter t;
  t.Tempo(0, 500000);
  for (int i = 0; i < notes; ++i) {
    if (runningStatus) {
      // The keys climb from 60 and start over after twelve notes, so a test of up to twelve can
      // tell from the key which note it got. The first has no gap before it, which puts note i at
      // tick i * gap.
      t.NoteOn(i == 0 ? 0 : gap, 0, BYTE(60 + i % 12), 100);
    } else {
      CMidiTrackWriter one;
      // A controller between the notes changes the status each time, so every note has to write
      // its own status byte.
      t.Controller(i == 0 ? 0 : gap, 0, 10, BYTE(i));
      t.NoteOn(0, 0, BYTE(60 + i % 12), 100);
    }
  }
  t.End(gap);
  return MidiFileBytes(96, {t});
}

TEST(MidiSequence, AnEventThatDoesNotFitWaitsForTheNextBuffer) {
  const std::vector<BYTE> file = Ticking(7, 2);
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  // The capacity of 29 is rounded down to 24. The tempo and note 0 fill the first buffer; note 1
  // has been read by then, so it is kept and opens the second.
  const tagPlayed p = Play(seq, 2 * MIDI_EVENT_SIZE + 5);  // two events a buffer
  EXPECT_EQ(enMidiFill::End, p.last);
  ASSERT_EQ(8u, p.events.size()) << "the tempo and seven notes";
  // Eight events make four full buffers. The last entry is left out because it is the empty fill
  // that reports the end.
  for (std::size_t i = 0; i + 1 < p.bufferSizes.size(); ++i) EXPECT_EQ(24u, p.bufferSizes[i]) << i;
  for (int i = 0; i < 7; ++i) {
    // Entry 0 is the tempo, so note i is at entry i + 1.
    EXPECT_EQ(std::uint64_t(2 * i), p.events[1 + i].tick);
    EXPECT_EQ(DWORD(60 + i), p.events[1 + i].word >> 8 & 0xFF) << "running status gives each note";
  }
}

TEST(MidiSequence, ABufferStopsOneEventPastSixtyMilliseconds) {
  const std::vector<BYTE> file = Ticking(10, 20);  // 20 ticks apart, the span is 11
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  // 96 * 60000 / 500000 is 11.52, cut to 11.
  EXPECT_EQ(11u, seq.LongestSpan());
  const tagPlayed p = Play(seq, 1024);
  EXPECT_EQ(11u, p.events.size());
  // The first buffer: the tempo and the first note at 0, the note at 20 (past the span, let in
  // once); every later one: two notes.
  ASSERT_GE(p.bufferSizes.size(), 5u);
  EXPECT_EQ(3 * MIDI_EVENT_SIZE, p.bufferSizes[0]);
  // The note at 40 opens this buffer, the one at 60 is past 40 + 11 and goes in as the single late
  // event, and the one at 80 waits.
  EXPECT_EQ(2 * MIDI_EVENT_SIZE, p.bufferSizes[1]);
}

TEST(MidiSequence, PlayingStartsWithTheTempoLastKnown) {
  const std::vector<BYTE> file = Ticking(4, 30);
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  // Played to the end only so that the sequence has read a tempo; the result is not needed.
  Play(seq, 1024);
  // All tracks have ended by now, so without the rewind a fill without a loop would give End at
  // once. The rewind keeps the tempo that was read.
  seq.Rewind();
  seq.SetTempoPercent(50);
  seq.SetTempoFirst();
  std::vector<BYTE> buffer(1024);
  std::size_t used = 0;
  ASSERT_EQ(enMidiFill::Filled, seq.FillBuffer(buffer.data(), buffer.size(), used, true, false));
  std::uint64_t tick = 0;
  const auto events = Events(buffer, used, tick);
  ASSERT_GE(events.size(), 2u);
  // A tempo is microseconds a quarter note, so half speed doubles it: 500000 * 100 / 50 is
  // 1000000.
  EXPECT_EQ(MIDI_EVT_TEMPO | 1000000u, events[0].word) << "the tempo first, at half speed";
  EXPECT_EQ(0u, events[0].tick);
  EXPECT_EQ(MIDI_EVT_TEMPO | 1000000u, events[1].word) << "then the file's own tempo event";
}

TEST(MidiSequence, WithALoopTheEndRewindsAndTheStreamGoesOnWithoutAGap) {
  std::vector<tagTuneNote> notes;
  const std::vector<BYTE> tune = QuivaneTune(&notes);
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(tune.data(), tune.size()));
  const tagPlayed once = Play(seq, 1024);
  // This counts the closing empty fill too, so twice as many fills and ten more reach beyond the
  // second pass.
  const std::size_t perPass = once.bufferSizes.size();
  CMidiSequence looped;
  ASSERT_TRUE(looped.Load(tune.data(), tune.size()));
  const tagPlayed p = Play(looped, 1024, true, int(perPass * 2 + 10));
  // The run stops at its number of fills; with a loop this tune never reports End.
  EXPECT_EQ(enMidiFill::Filled, p.last);
  for (std::size_t size : p.bufferSizes) EXPECT_GT(size, 0u) << "every buffer sent has music";
  const std::vector<tagAbsEvent> ons = NoteOns(p.events);
  ASSERT_GT(ons.size(), 2 * notes.size());
  // The second pass is the first, later by the length of the tune (its last end of track).
  const std::uint64_t length = ons[notes.size()].tick - notes[0].tick;
  // The last note stops at 3068 and its track ends a quarter later, so the second pass starts at
  // 3164. The end event moves the loop point although it is never written to a buffer.
  EXPECT_GE(length, notes.back().tick + notes.back().length);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(ons[i].word, ons[notes.size() + i].word) << i;
    EXPECT_EQ(ons[i].tick + length, ons[notes.size() + i].tick) << i;
  }
}

TEST(MidiSequence, AnEmptyTrackHasEndedFromTheStart) {
  CMidiTrackWriter empty, notes;
  notes.NoteOn(0, 2, 64, 90);
  notes.NoteOff(10, 2, 64);
  notes.End(0);
  // The empty writer has no bytes at all, not even an end event, so its chunk has length 0. Such a
  // track is marked ended before a delta is read from it.
  std::vector<BYTE> file = MidiFileBytes(96, {empty, notes});
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  const tagPlayed p = Play(seq, 1024);
  ASSERT_EQ(2u, p.events.size());
  // The status is in the low byte (note on, channel 2), then the key, then the velocity.
  EXPECT_EQ(0x92u | 64u << 8 | 90u << 16, p.events[0].word);
  EXPECT_EQ(10u, p.events[1].tick);
  // Only empty tracks: nothing to play, looping or not.
  std::vector<BYTE> silent = MidiFileBytes(96, {empty});
  CMidiSequence none;
  ASSERT_TRUE(none.Load(silent.data(), silent.size()));
  std::vector<BYTE> buffer(120);
  // Starts at 1 so that the check below proves the fill sets it to 0.
  std::size_t used = 1;
  // With a loop the tracks are rewound once, found ended again, and the fill gives End instead of
  // going round forever.
  EXPECT_EQ(enMidiFill::End, none.FillBuffer(buffer.data(), buffer.size(), used, true, true));
  EXPECT_EQ(0u, used);
}

TEST(MidiSequence, SystemExclusiveAndOtherMetasAreDroppedAndTheirTimeKept) {
  CMidiTrackWriter t;
  t.NoteOn(0, 0, 60, 100);
  t.SysEx(5, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  t.Text(5, 0x01, "words");
  t.NoteOn(5, 0, 62, 100);
  t.End(0);
  std::vector<BYTE> file = MidiFileBytes(96, {t});
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  const tagPlayed p = Play(seq, 1024);
  ASSERT_EQ(2u, p.events.size());
  // Each dropped event still moves its track on by its delta, and the next delta written counts
  // from the last event written: 5 + 5 + 5 after the note at 0.
  EXPECT_EQ(15u, p.events[1].tick);
}

// ---- damaged files ----

std::vector<BYTE> Header(WORD format, WORD tracks, WORD division, DWORD length = 6, const char* tag = "MThd") {
  std::vector<BYTE> h(tag, tag + 4);
  // The stated length is big-endian and changes nothing else: six bytes of fields follow whatever
  // it says, so a case can give a wrong length alone.
  for (int s = 24; s >= 0; s -= 8) h.push_back(BYTE(length >> s));
  for (WORD v : {format, tracks, division}) {
    h.push_back(BYTE(v >> 8));
    h.push_back(BYTE(v));
  }
  return h;
}

std::vector<BYTE> Chunk(const std::vector<BYTE>& data, const char* tag = "MTrk", long lengthDelta = 0) {
  std::vector<BYTE> c(tag, tag + 4);
  // The difference is added to the stated length only, never to the data: 8 bytes with 1 added
  // claim to be 9. It is signed, so a chunk can also claim too little.
  const DWORD length = DWORD(long(data.size()) + lengthDelta);
  for (int s = 24; s >= 0; s -= 8) c.push_back(BYTE(length >> s));
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MidiSequence, FilesThatDoNotFitAreRefused) {
  // A sound track: one note and an end event. A refusal below therefore comes from the one thing
  // its case changes.
  const std::vector<BYTE> track = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00};
  const std::vector<BYTE> header = Header(0, 1, 96);
  struct tagCase {
    const char* what;
    std::vector<BYTE> file;
  };
  // Each case fails a different check of Load or another way into the same one. 0xE728 has the top
  // bit that means frames; the cut header has 12 of its 14 bytes; the cut chunk head has 6 of its
  // 8; the missing second track leaves 0 bytes where a chunk head is due.
  const std::vector<tagCase> cases = {
      {"another header tag", Cat(Header(0, 1, 96, 6, "RIFF"), Chunk(track))},
      {"a header of length 5", Cat(Header(0, 1, 96, 5), Chunk(track))},
      {"a header of length 7", Cat(Header(0, 1, 96, 7), Chunk(track))},
      {"frames a second", Cat(Header(0, 1, 0xE728), Chunk(track))},
      {"a division of 0", Cat(Header(0, 1, 0), Chunk(track))},
      {"another track tag", Cat(Header(0, 1, 96), Chunk(track, "MTrx"))},
      {"a track longer than the file", Cat(Header(0, 1, 96), Chunk(track, "MTrk", 1))},
      {"a second track missing", Cat(Header(1, 2, 96), Chunk(track))},
      {"a cut header", std::vector<BYTE>(header.begin(), header.begin() + 12)},
      {"a cut chunk head", Cat(Header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0})},
      {"nothing", {}},
  };
  for (const tagCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each file in a block of its own size, so a read past its end is caught.
    std::vector<BYTE> exact(c.file);
    CMidiSequence seq;
    EXPECT_FALSE(seq.Load(exact.empty() ? nullptr : exact.data(), exact.size()));
    EXPECT_FALSE(seq.IsLoaded());
    std::vector<BYTE> buffer(120);
    std::size_t used = 1;
    // A refused file leaves the sequence unloaded, and filling from an unloaded sequence is an
    // Error that still sets the size to 0.
    EXPECT_EQ(enMidiFill::Error, seq.FillBuffer(buffer.data(), buffer.size(), used, true, true)) << "play does nothing";
    EXPECT_EQ(0u, used);
  }
}

TEST(MidiSequence, ATrackDamagedInsideStopsTheMusicWithItsReason) {
  struct tagCase {
    const char* what;
    std::vector<BYTE> track;
    const char* error;
  };
  // Each track starts with a good delta of 0, so the damage is met while playing. A number has at
  // most four bytes, so the fourth 0x81 in a row already fails. The long system exclusive claims
  // 32 bytes with 2 left, and the long meta claims 9 with 2 left.
  const std::vector<tagCase> cases = {
      {"running status before any status", {0x00, 60, 100}, "Reference to missing running status."},
      {"a note cut after its key", {0x00, 0x90, 60}, "Meta event truncated"},
      {"a delta that never ends", {0x00, 0x90, 60, 100, 0x81, 0x82}, "Meta event truncated"},
      {"a delta of five bytes", {0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}, "Meta event truncated"},
      {"a system exclusive longer than the track", {0x00, 0xF0, 0x20, 0x01, 0x02}, "SysEx event truncated"},
      {"a system exclusive without its length", {0x00, 0xF0, 0x81}, "SysEx event truncated (length)"},
      {"a meta longer than the track", {0x00, 0xFF, 0x51, 0x09, 0x07, 0xA1}, "Meta event truncated"},
      {"a meta without its length", {0x00, 0xFF, 0x51}, "Meta event truncated (length)"},
      {"a system common byte", {0x00, 0xF2, 0x00, 0x00}, "Reference to missing running status."},
  };
  for (const tagCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> file = Cat(Header(0, 1, 96), Chunk(c.track));
    CMidiSequence seq;
    // Loading succeeds because it checks the chunks and reads only the first delta of each track;
    // the events inside are first read by a fill.
    ASSERT_TRUE(seq.Load(file.data(), file.size()));
    const tagPlayed p = Play(seq, 1024);
    EXPECT_EQ(enMidiFill::Error, p.last);
    EXPECT_STREQ(c.error, seq.ErrorText());
  }
}

TEST(MidiSequence, ATrackWithoutItsEndEventEndsWhereItsBytesEnd) {
  std::vector<BYTE> file = Cat(Header(0, 1, 96), Chunk({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}));
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  const tagPlayed p = Play(seq, 1024);
  EXPECT_EQ(enMidiFill::End, p.last);
  ASSERT_EQ(2u, p.events.size());
  // The delta 0x10 is 16 ticks. The note off uses up the last byte, and that ends the track
  // without an error after the event is delivered.
  EXPECT_EQ(16u, p.events[1].tick);
}

TEST(MidiSequence, ATempoOfZeroIsIgnored) {
  std::vector<BYTE> file =
      Cat(Header(0, 1, 96), Chunk({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  const tagPlayed p = Play(seq, 1024);
  ASSERT_EQ(1u, p.events.size());
  EXPECT_EQ(0x90u | 60u << 8 | 100u << 16, p.events[0].word);
  // This 0 means no tempo taken yet: the event is dropped before it can replace the tempo or the
  // span, which is worked out by dividing by the tempo.
  EXPECT_EQ(0u, seq.Tempo());
  EXPECT_EQ(11u, seq.LongestSpan()) << "the span of the default tempo";
}

}  // namespace
}  // namespace tiles

namespace tiles {
namespace {

TEST(MidiSequence, TheProgramsTuneIsTheOneWrittenHere) {
  std::FILE* f = std::fopen(TILES_RES_DIR "/music.mid", "rb");
  ASSERT_NE(f, nullptr) << "write it with tiles_write_tune tiles/res/music.mid";
  std::vector<BYTE> bytes(65536);
  // Cuts the vector to the bytes really read, so the comparison covers length as well as content.
  // At most 65536 bytes are read.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  // The resource has to match byte for byte, so a change to the tune or to the way events are
  // written means writing the file again.
  EXPECT_EQ(QuivaneTune(), bytes) << "rewrite it with tiles_write_tune tiles/res/music.mid";
}

}  // namespace
}  // namespace tiles

namespace tiles {
namespace {

TEST(MidiSequence, ARewindMidWayPlaysTheStartNextWithoutABurst) {
  const std::vector<BYTE> file = Ticking(8, 48);
  CMidiSequence seq;
  ASSERT_TRUE(seq.Load(file.data(), file.size()));
  std::vector<BYTE> buffer(1024);
  std::size_t used = 0;
  std::uint64_t tick = 0;
  std::vector<tagAbsEvent> heard;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(enMidiFill::Filled, seq.FillBuffer(buffer.data(), buffer.size(), used, i == 0, true));
    const auto e = Events(buffer, used, tick);
    heard.insert(heard.end(), e.begin(), e.end());
  }
  // The three fills carry notes 0 and 1, 2 and 3, then 4 and 5, so the last one heard is at 5 * 48
  // = 240.
  const std::uint64_t before = heard.back().tick;
  // The note for tick 288 has been read ahead and is dropped here. The start of the tracks is
  // placed at 240, the last tick written, so no delay is added and nothing has to catch up.
  seq.Rewind();
  ASSERT_EQ(enMidiFill::Filled, seq.FillBuffer(buffer.data(), buffer.size(), used, false, true));
  const auto after = Events(buffer, used, tick);
  ASSERT_FALSE(after.empty());
  // The tempo and the first note come at once, the second note its 48 ticks later.
  EXPECT_EQ(before, after.front().tick);
  std::vector<tagAbsEvent> all = after;
  ASSERT_EQ(enMidiFill::Filled, seq.FillBuffer(buffer.data(), buffer.size(), used, false, true));
  const auto more = Events(buffer, used, tick);
  all.insert(all.end(), more.begin(), more.end());
  const std::vector<tagAbsEvent> ons = NoteOns(all);
  ASSERT_GE(ons.size(), 2u);
  EXPECT_EQ(60u, ons[0].word >> 8 & 0xFF);
  // The first note now stands at 240 and the second at 288.
  EXPECT_EQ(before + 48, ons[1].tick);

  // A new stream where the last one stopped: its first event comes at once.
  seq.FillBuffer(buffer.data(), buffer.size(), used, false, true);
  ASSERT_EQ(enMidiFill::Filled, seq.FillBuffer(buffer.data(), buffer.size(), used, true, true));
  // The new stream counts from 0, so its events need a count of their own and not the running one.
  // The fill takes the next event's tick in its track off every tick that follows, which puts that
  // event at 0.
  std::uint64_t fresh = 0;
  const auto restarted = Events(buffer, used, fresh);
  ASSERT_FALSE(restarted.empty());
  EXPECT_EQ(0u, restarted.front().tick);
}

}  // namespace
}  // namespace tiles
