// The checks the three mahjong programs run on what their server sends: true when the program's
// protocol takes the record (exact size, chairs, counts and tiles in range).
#pragma once

#include <string>
#include <vector>

#include "mahjong/bortelan/game/bortelan_protocol.h"
#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "mahjong/kestova/game/kestova_protocol.h"

namespace peer_testing {

// Decoding goes into a local record that is thrown away, so only the verdict leaves. Decode is
// called unqualified with an argument of type Record, so argument-dependent lookup finds the
// overload that belongs to the record's namespace, and one template serves all three protocols.
template <class Record>
bool Takes(const std::vector<BYTE>& b) {
  Record r;
  return Decode(b.data(), WORD(b.size()), r);
}

// `game`: kmj, dmj or bmj.
inline bool MjSoundEvent(const std::string& game, WORD sub, const std::vector<BYTE>& b) {
  // The using-directive for bortelan ends with this block, before kestova's begins. With both in
  // scope, the shared names such as MJ_EVT_DRAW would be ambiguous. Each case here returns, so a
  // bmj record never reaches the second switch.
  if (game == "bmj") {
    using namespace bortelan;
    switch (sub) {
      case MJ_EVT_ROUND_START: return Takes<tagRoundStartNote>(b);
      case MJ_EVT_DISCARD: return Takes<tagDiscardNote>(b);
      case MJ_EVT_DRAW: return Takes<tagDrawNote>(b);
      // b[3] may be read only after Takes has accepted the body's size, so the order of the two
      // operands matters.
      case MJ_EVT_CLAIM_PROMPT: return Takes<tagClaimPrompt>(b) && mahjong::IsIndexableTile(b[3]);
      case MJ_EVT_CLAIM_RESULT: return Takes<tagClaimResult>(b);
      case MJ_EVT_ROUND_END: return Takes<tagRoundEndNote>(b);
      case MJ_EVT_TRUSTEE: return Takes<tagTrusteeNote>(b);
      default: return false;
    }
  }
  using namespace kestova;
  // dmj is checked against kestova's records too; the cases that test `game` mark where the two
  // programs part.
  switch (sub) {
    case MJ_EVT_ROUND_START: return Takes<tagRoundStartNote>(b);
    case MJ_EVT_DISCARD: return Takes<tagDiscardNote>(b);
    case MJ_EVT_DRAW: return Takes<tagDrawNote>(b);
    case MJ_EVT_CLAIM_PROMPT: return Takes<tagClaimPrompt>(b) && mahjong::IsIndexableTile(b[3]);
    case MJ_EVT_CLAIM_RESULT: return Takes<tagClaimResult>(b);
    case MJ_EVT_ROUND_END: return Takes<tagRoundEndNote>(b);
    case MJ_EVT_TRUSTEE: return Takes<tagTrusteeNote>(b);
    case MJ_EVT_PHRASE: return Takes<tagPhraseNote>(b);
    case MJ_EVT_PICTURE: return Takes<tagPictureNote>(b);
    // Accepted with whatever body it has; b is not looked at.
    case MJ_EVT_CI_CLAIMED: return true;
    case MJ_EVT_BANKER_CHALLENGE: return Takes<tagBankerChallengeNote>(b);
    case MJ_EVT_ROUND_LIMIT: return Takes<tagRoundLimitNote>(b);
    case MJ_EVT_TURN_TIME: return game == "kmj" && Takes<tagTurnTimeNote>(b);
    case MJ_EVT_EXIT_VOTE: return game == "kmj" && Takes<tagExitVoteNote>(b);
    case MJ_EVT_DICE_TEXT: return game == "kmj" && Takes<tagDiceTextNote>(b);
    // The label comes from dremasol but shares this switch, so its value must differ from all the
    // kestova labels above or the switch does not compile.
    case dremasol::MJ_EVT_LISTEN: return game == "dmj" && Takes<dremasol::tagListenNote>(b);
    default: return false;
  }
}

inline bool MjSoundScene(const std::string& game, BYTE status, const std::vector<BYTE>& b) {
  const bool idle = status == 0;
  // 0 selects the idle scene and 101 the play scene; a scene sent with another status is refused
  // before its body is decoded.
  if (status != 0 && status != 101) return false;
  if (game == "bmj") return idle ? Takes<bortelan::tagIdleScene>(b) : Takes<bortelan::tagPlayScene>(b);
  if (game == "dmj") return idle ? Takes<dremasol::tagIdleScene>(b) : Takes<dremasol::tagPlayScene>(b);
  return idle ? Takes<kestova::tagIdleScene>(b) : Takes<kestova::tagPlayScene>(b);
}

}  // namespace peer_testing
