/*
 * Checks the message framing in both directions: the exact bytes EncodeFrame writes, and what
 * CFrameDecoder hands out when a stream arrives whole, in chunks or damaged. Frame and Body build
 * the input through the encoder itself, so the decoder tests lean on the layout test, which
 * compares against literal bytes. Decode runs a stream through one fresh decoder and gathers the
 * frames. A handler returns true to go on and false to stop.
 */
#include "platform/sonteral/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sonteral::CFrameDecoder;
using sonteral::EncodeFrame;
using sonteral::kFrameHeadSize;

struct tagSeen {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
  bool operator==(const tagSeen&) const = default;
};

std::vector<BYTE> Frame(WORD main, WORD sub, const std::vector<BYTE>& body) {
  std::vector<BYTE> out(kFrameHeadSize + body.size());
  std::size_t n = EncodeFrame(main, sub, body.data(), WORD(body.size()), out.data());
  EXPECT_EQ(n, out.size());
  return out;
}

// The step of 7 gives 1, 8, 15 for seed 1 and repeats only after 256 bytes, so a lost or shifted
// byte shows in a comparison.
std::vector<BYTE> Body(std::size_t n, BYTE seed = 1) {
  std::vector<BYTE> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = BYTE(seed + i * 7);
  return b;
}

// Feeds `stream` in chunks of `step` bytes (0: all at once) and collects what comes out.
bool Decode(const std::vector<BYTE>& stream, std::size_t step, std::vector<tagSeen>* seen) {
  // One decoder serves all the chunks, because a frame cut by a chunk border has to carry over
  // into the next Feed.
  CFrameDecoder decoder;
  auto collect = [&](WORD main, WORD sub, const void* body, WORD size) {
    const BYTE* p = static_cast<const BYTE*>(body);
    seen->push_back({main, sub, std::vector<BYTE>(p, p + size)});
    return true;
  };
  if (step == 0) return decoder.Feed(stream.data(), stream.size(), collect);
  bool ok = true;
  for (std::size_t at = 0; at < stream.size(); at += step) {
    std::size_t n = std::min(step, stream.size() - at);
    ok = decoder.Feed(stream.data() + at, n, collect);
    // Stops at the first refusal, so that a later chunk cannot overwrite the verdict.
    if (!ok) break;
  }
  return ok;
}

TEST(FrameEncode, HeadLayoutIsLittleEndianWithMarkAndCheck) {
  const BYTE body[3] = {0x10, 0x20, 0x30};
  BYTE out[16] = {};
  ASSERT_EQ(EncodeFrame(0x0102, 0x0304, body, 3, out), 11u);
  EXPECT_EQ(out[0], 0xA7);
  // Sum of 03 00 02 01 04 03 10 20 30 = 0x6D, inverted.
  EXPECT_EQ(out[1], BYTE(~0x6D));
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[4], 0x02);
  EXPECT_EQ(out[5], 0x01);
  EXPECT_EQ(out[6], 0x04);
  EXPECT_EQ(out[7], 0x03);
  EXPECT_EQ(out[10], 0x30);
}

// 8177 is one above the limit. The 0xEE fill shows that a refusal leaves the first output byte
// alone. A null body is refused with size 5 but accepted with size 0, which gives a bare head.
TEST(FrameEncode, RefusesBodyAboveLimitAndMissingBody) {
  std::vector<BYTE> big(8177);
  std::vector<BYTE> out(kFrameHeadSize + big.size(), 0xEE);
  EXPECT_EQ(EncodeFrame(1, 2, big.data(), 8177, out.data()), 0u);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(EncodeFrame(1, 2, nullptr, 5, out.data()), 0u);
  EXPECT_EQ(EncodeFrame(1, 2, nullptr, 0, out.data()), kFrameHeadSize);
}

// The same stream of several frames must come out identical however it is cut.
class FrameSplit : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FrameSplit, SameFramesWhateverTheChunks) {
  std::vector<tagSeen> want = {
      {1, 100, Body(0)}, {3, 2, Body(1)}, {0xFFFF, 0xFFFF, Body(8176, 9)}, {7, 8, Body(300, 4)}};
  std::vector<BYTE> stream;
  for (const auto& f : want) {
    auto bytes = Frame(f.main, f.sub, f.body);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  std::vector<tagSeen> seen;
  ASSERT_TRUE(Decode(stream, GetParam(), &seen));
  EXPECT_EQ(seen, want);
}

// The frames are 8, 9, 8184 and 308 bytes long, so 7, 8 and 9 fall around the head size, and 8184
// and 8185 around the largest frame.
INSTANTIATE_TEST_SUITE_P(Chunks, FrameSplit, ::testing::Values(0, 1, 3, 7, 8, 9, 4096, 8184, 8185));

TEST(FrameDecode, HoldsAnUnfinishedFrameUntilItsLastByte) {
  auto bytes = Frame(5, 6, Body(20));
  CFrameDecoder decoder;
  int frames = 0;
  auto count = [&](WORD, WORD, const void*, WORD) { return ++frames, true; };
  ASSERT_TRUE(decoder.Feed(bytes.data(), bytes.size() - 1, count));
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(decoder.Pending(), bytes.size() - 1);
  ASSERT_TRUE(decoder.Feed(bytes.data() + bytes.size() - 1, 1, count));
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(decoder.Pending(), 0u);
}

// A head announcing 8177 bytes is refused as soon as the head is complete.
TEST(FrameDecode, SizeAboveLimitBreaksTheStream) {
  for (std::size_t step : {std::size_t(0), std::size_t(1), std::size_t(5)}) {
    BYTE head[kFrameHeadSize] = {0xA7, 0, 0xF1, 0x1F, 1, 0, 2, 0};  // size 0x1FF1 = 8177
    std::vector<BYTE> stream(head, head + kFrameHeadSize);
    stream.resize(stream.size() + 8177);
    std::vector<tagSeen> seen;
    EXPECT_FALSE(Decode(stream, step, &seen)) << step;
    EXPECT_TRUE(seen.empty());
  }
}

struct tagBadCase {
  const char* name;
  std::size_t byte;  // which byte of the second frame is spoilt
};

void PrintTo(const tagBadCase& c, std::ostream* os) { *os << c.name; }

class FrameDamage : public ::testing::TestWithParam<tagBadCase> {};

// Frames before the damage come out; the damaged one and everything behind do not.
TEST_P(FrameDamage, BreaksAtTheDamagedFrame) {
  auto first = Frame(1, 1, Body(10));
  auto second = Frame(2, 2, Body(10));
  auto third = Frame(3, 3, Body(10));
  // One flipped bit moves the byte sum by 64, so the check no longer fits; in byte 0 it spoils the
  // mark, in byte 1 the check itself.
  second[GetParam().byte] ^= 0x40;
  std::vector<BYTE> stream = first;
  stream.insert(stream.end(), second.begin(), second.end());
  stream.insert(stream.end(), third.begin(), third.end());
  // With frames of 18 bytes, the second chunk of 13 brings the end of the good frame and the start
  // of the damaged one together.
  for (std::size_t step : {std::size_t(0), std::size_t(1), std::size_t(13)}) {
    std::vector<tagSeen> seen;
    EXPECT_FALSE(Decode(stream, step, &seen)) << step;
    ASSERT_EQ(seen.size(), 1u) << step;
    EXPECT_EQ(seen[0].main, 1);
  }
}

// Byte 2, the low size byte, is not among these: 10 would become 74, more than the 28 bytes behind
// that head, and the decoder would wait for the rest instead of failing.
INSTANTIATE_TEST_SUITE_P(Bytes, FrameDamage,
                         ::testing::Values(tagBadCase{"mark", 0}, tagBadCase{"check", 1},
                                           tagBadCase{"main", 4}, tagBadCase{"sub", 7},
                                           tagBadCase{"body", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDecode, StaysBrokenUntilReset) {
  CFrameDecoder decoder;
  auto good = Frame(9, 9, Body(4));
  BYTE junk[kFrameHeadSize] = {0x00};
  int frames = 0;
  auto count = [&](WORD, WORD, const void*, WORD) { return ++frames, true; };
  EXPECT_FALSE(decoder.Feed(junk, sizeof junk, count));
  EXPECT_FALSE(decoder.Feed(good.data(), good.size(), count));
  EXPECT_EQ(frames, 0);
  decoder.Reset();
  EXPECT_TRUE(decoder.Feed(good.data(), good.size(), count));
  EXPECT_EQ(frames, 1);
}

TEST(FrameDecode, HandlerCanStopTheRestOfTheChunk) {
  auto a = Frame(1, 0, Body(2));
  auto b = Frame(2, 0, Body(2));
  std::vector<BYTE> stream = a;
  stream.insert(stream.end(), b.begin(), b.end());
  CFrameDecoder decoder;
  std::vector<WORD> mains;
  // Stopping is not an error: Feed still returns true, but the second frame, complete in the same
  // chunk, is not handed out.
  EXPECT_TRUE(decoder.Feed(stream.data(), stream.size(), [&](WORD main, WORD, const void*, WORD) {
    mains.push_back(main);
    return false;
  }));
  EXPECT_EQ(mains, std::vector<WORD>{1});
}

}  // namespace
