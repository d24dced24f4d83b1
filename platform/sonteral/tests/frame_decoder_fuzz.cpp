// Feeds arbitrary bytes to the frame decoder, whole and cut at a point taken from the input, and
// checks that both give the same frames and the same verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sonteral/framing.h"

namespace {

struct tagResult {
  bool ok = true;
  std::vector<BYTE> frames;  // main, sub and body of every frame, one after the other
};

tagResult Run(const std::uint8_t* data, std::size_t size, std::size_t step) {
  sonteral::CFrameDecoder decoder;
  tagResult r;
  auto collect = [&](WORD main, WORD sub, const void* body, WORD n) {
    if (n > wire::kMaxBody) std::abort();
    const BYTE* p = static_cast<const BYTE*>(body);
    r.frames.push_back(BYTE(main));
    r.frames.push_back(BYTE(sub));
    r.frames.insert(r.frames.end(), p, p + n);
    return true;
  };
  for (std::size_t at = 0; at < size && r.ok; at += step)
    r.ok = decoder.Feed(data + at, step < size - at ? step : size - at, collect);
  if (decoder.Pending() >= sonteral::kMaxFrameSize) std::abort();
  return r;
}

// Random bytes almost never carry a right check byte: inputs that ask have theirs written in, frame
// by frame, so the reassembly behind the check is fuzzed too.
void FixChecks(std::vector<BYTE>& stream) {
  std::size_t at = 0;
  while (stream.size() - at >= sonteral::kFrameHeadSize) {
    BYTE* frame = stream.data() + at;
    const WORD n = sonteral::GetWord(frame + 2);
    if (n > wire::kMaxBody || stream.size() - at - sonteral::kFrameHeadSize < n) return;
    frame[0] = sonteral::kFrameMark;
    frame[1] = sonteral::FrameCheck(n, sonteral::GetWord(frame + 4), sonteral::GetWord(frame + 6),
                                    frame + sonteral::kFrameHeadSize);
    at += sonteral::kFrameHeadSize + n;
  }
}

}  // namespace

// The first byte: the low 6 bits choose the chunk length, bit 6 writes the check bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t step = 1 + data[0] % 64;
  std::vector<BYTE> stream(data + 1, data + size);
  if (data[0] & 0x40) FixChecks(stream);
  tagResult whole = Run(stream.data(), stream.size(), size);
  tagResult cut = Run(stream.data(), stream.size(), step);
  if (whole.ok != cut.ok || whole.frames != cut.frames) std::abort();
  return 0;
}
