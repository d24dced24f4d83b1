// The framing of every message on a connection to the logon server or a room server. Both ends
// (the connection component and the test peers) include this one header.
//
// A frame is an 8-byte head followed by the body, all little-endian:
//
//   offset 0  BYTE mark    always kFrameMark (0xA7); anything else means the stream is out of step
//   offset 1  BYTE check   the low byte of the sum of bytes 2..7 of the head and of every body
//                          byte, inverted (~sum); catches a stream that lost or gained bytes
//   offset 2  WORD size    body bytes, 0 to 8176 (wire::kMaxBody)
//   offset 4  WORD main    command word, main half
//   offset 6  WORD sub     command word, sub half
//   offset 8  body[size]
//
// A frame whose mark, size or check is wrong breaks the stream: the receiver stops reading it
// and drops the link, since nothing behind a bad head can be trusted.
#pragma once

#include <cstddef>
#include <cstring>

#include "wire/packet.h"
#include "wire/types.h"

namespace sonteral {

constexpr BYTE kFrameMark = 0xA7;
constexpr std::size_t kFrameHeadSize = 8;
constexpr std::size_t kMaxFrameSize = kFrameHeadSize + wire::kMaxBody;

struct tagFrameHead {
  BYTE mark;
  BYTE check;
  WORD size;
  WORD main;
  WORD sub;
};
static_assert(sizeof(tagFrameHead) == kFrameHeadSize);
WIRE_OFFSET(tagFrameHead, size, 2);
WIRE_OFFSET(tagFrameHead, main, 4);
WIRE_OFFSET(tagFrameHead, sub, 6);

// The check byte of a frame with this head (mark and check themselves are not summed) and body.
inline BYTE FrameCheck(WORD size, WORD main, WORD sub, const void* body) {
  unsigned sum = (size & 0xFF) + (size >> 8) + (main & 0xFF) + (main >> 8) + (sub & 0xFF) + (sub >> 8);
  const BYTE* p = static_cast<const BYTE*>(body);
  for (WORD i = 0; i < size; ++i) sum += p[i];
  return BYTE(~sum);
}

inline void PutWord(BYTE* out, WORD value) {
  out[0] = BYTE(value & 0xFF);
  out[1] = BYTE(value >> 8);
}
inline WORD GetWord(const BYTE* in) { return WORD(in[0] | (in[1] << 8)); }

// Writes one frame into `out`, which holds at least kFrameHeadSize + size bytes. Returns the
// frame's length, or 0 (nothing written) when the body is above wire::kMaxBody or is missing.
inline std::size_t EncodeFrame(WORD main, WORD sub, const void* body, WORD size, BYTE* out) {
  if (size > wire::kMaxBody || (size > 0 && body == nullptr)) return 0;
  out[0] = kFrameMark;
  out[1] = FrameCheck(size, main, sub, body);
  PutWord(out + 2, size);
  PutWord(out + 4, main);
  PutWord(out + 6, sub);
  if (size > 0) std::memcpy(out + kFrameHeadSize, body, size);
  return kFrameHeadSize + size;
}

// Reassembles frames from a byte stream that arrives in chunks of any length. Holds at most one
// unfinished frame; a broken stream stays broken until Reset().
class CFrameDecoder {
 public:
  // Takes the next chunk of the stream and calls onFrame(main, sub, body, size) for every frame
  // it completes, in order. `body` is valid only during the call. Returns false when the stream
  // is broken (now or earlier); frames before the break have been handed out. onFrame may
  // return false to stop: the rest of the chunk is then dropped and Feed returns true.
  template <typename OnFrame>
  bool Feed(const void* data, std::size_t n, OnFrame&& onFrame) {
    if (broken_) return false;
    const BYTE* in = static_cast<const BYTE*>(data);
    while (n > 0) {
      if (have_ == 0 && n >= kFrameHeadSize) {
        // Whole frames inside the chunk are handed out in place, without a copy.
        if (!HeadIsSound(in)) return Break();
        std::size_t total = kFrameHeadSize + GetWord(in + 2);
        if (n < total) {
          Keep(in, n);
          return true;
        }
        if (!CheckIsSound(in)) return Break();
        if (!Hand(in, onFrame)) return true;
        in += total;
        n -= total;
        continue;
      }
      // Fill the head first, then exactly the body it announces.
      std::size_t want = have_ < kFrameHeadSize ? kFrameHeadSize - have_ : FrameLength() - have_;
      std::size_t take = n < want ? n : want;
      Keep(in, take);
      in += take;
      n -= take;
      if (have_ == kFrameHeadSize && !HeadIsSound(buffer_)) return Break();
      if (have_ >= kFrameHeadSize && have_ == FrameLength()) {
        if (!CheckIsSound(buffer_)) return Break();
        have_ = 0;
        if (!Hand(buffer_, onFrame)) return true;
      }
    }
    return true;
  }

  void Reset() {
    have_ = 0;
    broken_ = false;
  }
  bool IsBroken() const { return broken_; }
  // Bytes of an unfinished frame held back.
  std::size_t Pending() const { return have_; }

 private:
  static bool HeadIsSound(const BYTE* head) {
    return head[0] == kFrameMark && GetWord(head + 2) <= wire::kMaxBody;
  }
  static bool CheckIsSound(const BYTE* frame) {
    return frame[1] == FrameCheck(GetWord(frame + 2), GetWord(frame + 4), GetWord(frame + 6),
                                  frame + kFrameHeadSize);
  }
  template <typename OnFrame>
  static bool Hand(const BYTE* frame, OnFrame& onFrame) {
    return onFrame(GetWord(frame + 4), GetWord(frame + 6),
                   static_cast<const void*>(frame + kFrameHeadSize), GetWord(frame + 2));
  }
  std::size_t FrameLength() const { return kFrameHeadSize + GetWord(buffer_ + 2); }
  void Keep(const BYTE* in, std::size_t n) {
    std::memcpy(buffer_ + have_, in, n);
    have_ += n;
  }
  bool Break() {
    broken_ = true;
    have_ = 0;
    return false;
  }

  BYTE buffer_[kMaxFrameSize];
  std::size_t have_ = 0;
  bool broken_ = false;
};

}  // namespace sonteral
