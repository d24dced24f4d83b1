// The server tree (control 1019 of the main frame's left panel): a tree control that shows what
// CServerTreeModel decides, with online counts, game logos and the download hint, and reports
// clicks on its entries to the frame.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "lobby/serverlist/server_tree_model.h"
#include "lobby/serverlist/win/program_files.h"

class CServerListTree;

// The frame's side; each event carries the entry (or null), the tree item and the tree.
class IServerTreeEvents {
 public:
  virtual ~IServerTreeEvents() = default;
  virtual void OnTreeLeftClick(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
  virtual void OnTreeRightClick(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
  virtual void OnTreeLeftDBClick(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
  virtual void OnTreeRightDBClick(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
  virtual void OnTreeSelectChanged(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
  virtual void OnTreeItemExpanded(CListEntry* entry, HTREEITEM item, CServerListTree* tree) = 0;
};

class CServerListTree final : public IServerTreeView {
 public:
  explicit CServerListTree(CLobbyProgramFiles& files) : files_(files), model_(*this) {}
  ~CServerListTree() override;
  CServerListTree(const CServerListTree&) = delete;
  CServerListTree& operator=(const CServerListTree&) = delete;

  // The tree control as child `id` of `parent`.
  bool Create(HWND parent, UINT id);
  // Look, styles, image list and the frame's sink.
  void InitServerTree(IServerTreeEvents* sink);

  HWND GetSafeHwnd() const { return hwnd_; }
  CServerTreeModel& Model() { return model_; }
  void EnableOnlineCounts() { model_.EnableOnlineCounts(); }

  // The parent's WM_NOTIFY from this tree; true when handled.
  bool OnNotify(NMHDR* header, LRESULT& result);

  // The entry of a tree item (null for none).
  CListEntry* EntryOf(HTREEITEM item) const;

  // IServerTreeView.
  void* InsertItem(void* parent, void* after, const char* text, int image, CListEntry* entry) override;
  void SetItem(void* item, const char* text, int image) override;
  void SetItemBold(void* item) override;
  bool ExpandItem(void* item) override;
  int AddGameLogo(const char* fileName) override;

 private:
  HTREEITEM ItemUnderCursor() const;
  void BuildImageList();

  CLobbyProgramFiles& files_;
  CServerTreeModel model_;
  IServerTreeEvents* sink_ = nullptr;
  HWND hwnd_ = nullptr;
  HIMAGELIST images_ = nullptr;
};
