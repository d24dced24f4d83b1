// Feeds the face queue's group-4 handlers hostile messages: each input is a run of
// {sub byte, size byte pair, body}, with requests and link events mixed in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lobby/faces/face_queue.h"
#include "lobby/faces/tests/face_fakes.h"

// Starts with a fetch of user 7 running and user 8 queued behind it, so data messages can reach
// the receiving code at once. The top three bits of each sub byte pick the action, and the values
// 5 to 7 all deliver a message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagOwnUserBlock own{};
  own.dwUserID = 42;
  own.dwCustomFaceVer = 3;
  CFakeFaceLink link;
  link.linked = true;
  CFakeFaceHost host;
  host.haveUpload = true;
  host.upload.assign(3000, 1);
  CFaceQueue queue(link, host, own);
  queue.RequestCustomFace(300, 7);
  queue.RequestCustomFace(1, 8);

  std::size_t at = 0;
  while (at + 3 <= size) {
    const BYTE op = data[at];
    WORD n = WORD(data[at + 1] | (data[at + 2] << 8));
    at += 3;
    // Cuts the announced size to what is left, so body never reaches past the input.
    if (n > size - at) n = WORD(size - at);
    const BYTE* body = data + at;
    at += n;
    switch (op >> 5) {
      // Users 6 to 9 overlap the two queued at the start, and versions go beyond one byte from n =
      // 16 on.
      case 0: queue.RequestCustomFace(DWORD(n) << 4, n % 4 + 6); break;
      case 1: queue.ConnectForFace(BYTE(op & 3)); break;
      case 2: queue.OnFaceTimer(); break;
      case 3:
        queue.OnShut();
        link.linked = false;
        break;
      case 4:
        link.linked = true;
        queue.OnLink(0);
        break;
      default: {
        const DWORD received = queue.FaceBytesReceived();
        const int writes = host.writes;
        // A copy of exactly n bytes lets a memory checker catch reads past the end, which inside
        // the larger input would go unnoticed.
        std::vector<BYTE> copy(body, body + n);
        const WORD sub = WORD(100 + (op & 7));
        if (!queue.OnFaceMessage(sub, copy.data(), n)) {
          // A refused message changes nothing.
          if (queue.FaceBytesReceived() != received || host.writes != writes) __builtin_trap();
        }
        if (queue.FaceBytesReceived() > LS_FACE_MAX_SIZE) __builtin_trap();
        break;
      }
    }
  }
  return 0;
}
