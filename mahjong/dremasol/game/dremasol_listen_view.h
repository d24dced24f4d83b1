// What Dremasol's view adds to Kestova's table view for the listen play (apart from the model,
// so that window code can implement it without the model's claim-option records).
#pragma once

namespace dremasol {

// The listen-choice dialog's two boxes.
struct tagListenChoice {
  bool selfDrawn;  // "自摸"
  bool onDiscard;  // "抓炮"
};

// What Dremasol's view adds to Kestova's table view.
struct IListenView {
  virtual ~IListenView() = default;
  // Modal, both boxes ticked at start; true on OK with the boxes as the player left them.
  virtual bool RunListenChoice(tagListenChoice& choice) = 0;
  // Closes a running listen-choice dialog as cancelled.
  virtual void CloseListenChoice() = 0;
};

}  // namespace dremasol
