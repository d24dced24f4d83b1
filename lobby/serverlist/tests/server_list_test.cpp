/*
 * Tests the list data and the tree model together: records go into CServerListData, which reports
 * to the model, and the model drives a fake view whose items the tests read back. The fixture
 * connects the parts, and setting the sink brings in the root entry that types hang under. Records
 * must then arrive from the top down, as types, kinds, stations and servers, since one whose
 * parent is unknown is dropped. An insert call can still return true when some of its records were
 * dropped, so the tests check counts and texts as well.
 */
#include "lobby/serverlist/server_list_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/serverlist/server_tree_model.h"
#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

using Strings = std::vector<std::string>;

class ServerListTest : public ::testing::Test {
 protected:
  // data and tree are built on files and view, so the two fakes are declared before them. The sink
  // is set in the body, when all four members exist.
  ServerListTest() : data(files), tree(view) { data.SetListSink(&tree); }

  // One type (1) with one installed kind (10, "Dove.exe") and one missing kind (11).
  void AddBasicKinds() {
    // The program has to be present before the kinds go in, because the installed flag is
    // determined on insertion.
    files.Add("Dove.exe", 1, 0, 0, 0);
    view.logos["Dove.exe"] = 6;
    const tagListType type = MakeType(1, "牌类游戏");
    ASSERT_TRUE(data.InsertTypeEntries(&type, 1));
    const tagListKind kinds[] = {MakeKind(1, 10, "斗地主", "Dove.exe"), MakeKind(1, 11, "升级", "Halvista.exe")};
    ASSERT_TRUE(data.InsertKindEntries(kinds, 2));
  }

  CFakeProgramFiles files;
  CFakeTreeView view;
  CServerListData data;
  CServerTreeModel tree;
};

// Nothing but the fixture has run here, so the one item on the top level comes from setting the
// sink.
TEST_F(ServerListTest, RootEntryIsShownFirstAndBold) {
  ASSERT_EQ(data.GetCustomCount(), 1);
  ASSERT_EQ(view.Top().size(), 1u);
  EXPECT_EQ(view.Top()[0]->text, "青禾居");
  EXPECT_EQ(view.Top()[0]->image, TREE_IMAGE_ROOT);
  EXPECT_TRUE(view.Top()[0]->bold);
  EXPECT_EQ(view.Top()[0]->entry, data.GetCustomEntry(0));
}

TEST_F(ServerListTest, TypesGoUnderTheRootOnceEach) {
  // The third record repeats id 1 under another name. It is skipped, and the first name stays.
  const tagListType types[] = {MakeType(1, "牌类"), MakeType(2, "麻将"), MakeType(1, "again")};
  EXPECT_TRUE(data.InsertTypeEntries(types, 3));
  EXPECT_TRUE(data.InsertTypeEntries(types, 1));  // a second logon
  // A call with no records returns false, unlike one whose records are all known already.
  EXPECT_FALSE(data.InsertTypeEntries(types, 0));
  EXPECT_EQ(data.GetTypeCount(), 2);
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.GetCustomEntry(0)), (Strings{"牌类", "麻将"}));
  EXPECT_TRUE(CFakeTreeView::Item(data.GetTypeEntry(0))->bold);
  EXPECT_EQ(CFakeTreeView::Item(data.GetTypeEntry(0))->image, TREE_IMAGE_TYPE);
}

// No sink is set here, so there is no root entry to hang the type under.
TEST(ServerListNoRoot, TypesWithoutRootAreRefused) {
  CFakeProgramFiles files;
  CServerListData data(files);
  const tagListType type = MakeType(1, "牌类");
  EXPECT_FALSE(data.InsertTypeEntries(&type, 1));
  EXPECT_EQ(data.GetTypeCount(), 0);
}

TEST_F(ServerListTest, KindsNeedTheirTypeAndAreListedOnce) {
  AddBasicKinds();
  // The first record names type 9, which does not exist, and the second repeats kind 10. Both are
  // dropped, yet the call returns true.
  const tagListKind more[] = {MakeKind(9, 12, "orphan", "x.exe"), MakeKind(1, 10, "dup", "Dove.exe")};
  EXPECT_TRUE(data.InsertKindEntries(more, 2));
  EXPECT_EQ(data.GetKindCount(), 2);
  EXPECT_EQ(data.FindKindEntry(12), nullptr);
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.GetTypeEntry(0)), (Strings{"斗地主", "升级 （双击下载）"}));
}

TEST_F(ServerListTest, KindImagesAndTextsFollowInstalledState) {
  AddBasicKinds();
  const CListKind* installed = data.FindKindEntry(10);
  const CListKind* missing = data.FindKindEntry(11);
  EXPECT_EQ(installed->m_cbInstalled, 1);
  EXPECT_EQ(missing->m_cbInstalled, 0);
  EXPECT_EQ(CFakeTreeView::Item(installed)->image, 6);
  EXPECT_EQ(CFakeTreeView::Item(missing)->image, TREE_IMAGE_NOT_INSTALLED);

  // The missing program arrives; its logo cannot be had, so image 4 and no cache.
  files.Add("Halvista.exe", 1, 0, 0, 0);
  ASSERT_TRUE(data.RecheckKindInstalled(11));
  EXPECT_EQ(CFakeTreeView::Item(missing)->text, "升级");
  EXPECT_EQ(CFakeTreeView::Item(missing)->image, TREE_IMAGE_NO_LOGO);
  // The failed request was not cached, so the next recheck asks again and gets image 7.
  view.logos["Halvista.exe"] = 7;
  ASSERT_TRUE(data.RecheckKindInstalled(11));
  EXPECT_EQ(CFakeTreeView::Item(missing)->image, 7);
  // Now cached: further updates do not load it again.
  const std::size_t requests = view.logoRequests.size();
  // The image now comes from the cache, so the number of logo requests stays the same.
  ASSERT_TRUE(data.RecheckKindInstalled(11));
  EXPECT_EQ(view.logoRequests.size(), requests);
  EXPECT_FALSE(data.RecheckKindInstalled(99));
}

TEST_F(ServerListTest, KindWithoutClientShowsPlainName) {
  const tagListType type = MakeType(1, "t");
  data.InsertTypeEntries(&type, 1);
  // Four zero parts make version word 0. The name then stays plain even with counts switched on
  // and a count of 8 set.
  tagListKind kind = MakeKind(1, 20, "网页游戏", "Web.exe", 0, 0, 0, 0);
  kind.dwOnLineCount = 5;
  data.InsertKindEntries(&kind, 1);
  tree.EnableOnlineCounts();
  data.SetKindOnline(20, 8);
  EXPECT_EQ(CFakeTreeView::Item(data.FindKindEntry(20))->text, "网页游戏");
  EXPECT_EQ(CFakeTreeView::Item(data.FindKindEntry(20))->image, TREE_IMAGE_NO_LOGO);
}

TEST_F(ServerListTest, KindTextWithCounts) {
  AddBasicKinds();
  tree.EnableOnlineCounts();
  ASSERT_TRUE(data.SetKindOnline(10, 12));
  ASSERT_TRUE(data.SetKindOnline(11, 3));
  EXPECT_FALSE(data.SetKindOnline(99, 3));
  // The count stands between name and hint.
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.GetTypeEntry(0)), (Strings{"斗地主 [ 12 ]", "升级 [ 3 ] （双击下载）"}));
}

TEST_F(ServerListTest, ServersAreSortedAmongSiblings) {
  AddBasicKinds();
  const tagListStation station = MakeStation(10, 5, 0, "新手区");
  ASSERT_TRUE(data.InsertStationEntries(&station, 1));
  // Traced by insertion: A (3) goes before the station. B (3) meets A's equal key and goes before
  // it. C (250) finds no key as large and goes last. D (1) goes first.
  const tagListServer servers[] = {MakeServer(10, 1, 0, 3, "A"), MakeServer(10, 2, 0, 3, "B"),
                                   MakeServer(10, 3, 0, 250, "C"), MakeServer(10, 4, 0, 1, "D")};
  ASSERT_TRUE(data.InsertServerEntries(servers, 4));
  // Equal sort ids: the later goes first; 250 sorts after the station (key 200).
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.FindKindEntry(10)), (Strings{"D", "B", "A", "新手区", "C"}));
  EXPECT_EQ(tree.ShownChildren(data.FindKindEntry(10)).size(), 5u);
}

TEST_F(ServerListTest, StationsAndServersNeedKnownParents) {
  AddBasicKinds();
  // Parent 0 puts a station directly under its kind. Station 42 and kind 99 do not exist, and the
  // last record repeats id 6, so s5, s6 and s7 remain.
  const tagListStation stations[] = {MakeStation(10, 5, 0, "s5"), MakeStation(10, 6, 5, "s6"),
                                     MakeStation(10, 7, 6, "s7"),  // under a parent deeper in the subtree
                                     MakeStation(10, 8, 42, "orphan"), MakeStation(99, 9, 0, "nokind"),
                                     MakeStation(10, 6, 0, "dup")};
  ASSERT_TRUE(data.InsertStationEntries(stations, 6));
  EXPECT_EQ(data.GetStationCount(), 3);
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.GetStationEntry(1)), (Strings{"s7"}));

  // Server ids are unique only within a kind: the second (10, 1) is dropped while (11, 1) is kept.
  // With "lost" naming an unknown station, two of the four remain.
  const tagListServer servers[] = {MakeServer(10, 1, 7, 1, "deep"), MakeServer(10, 2, 42, 1, "lost"),
                                   MakeServer(10, 1, 0, 1, "dup id"), MakeServer(11, 1, 0, 1, "other kind")};
  ASSERT_TRUE(data.InsertServerEntries(servers, 4));
  EXPECT_EQ(data.GetServerCount(), 2);
  EXPECT_EQ(CFakeTreeView::ChildTexts(data.GetStationEntry(2)), (Strings{"deep"}));
  EXPECT_EQ(data.FindServerEntry(10, 2), nullptr);
  EXPECT_EQ(data.FindServerEntry(11, 1)->m_pListKind, data.FindKindEntry(11));
  EXPECT_FALSE(data.InsertServerEntries(servers, 0));
}

TEST_F(ServerListTest, KindCountSumsEveryServerOfItsSubtree) {
  AddBasicKinds();
  tree.EnableOnlineCounts();
  const tagListStation station = MakeStation(10, 5, 0, "s");
  data.InsertStationEntries(&station, 1);
  // One server sits directly under the kind and one under a station, so a sum over direct children
  // alone would miss the second.
  const tagListServer servers[] = {MakeServer(10, 1, 0, 1, "top", 4), MakeServer(10, 2, 5, 1, "inside", 6)};
  data.InsertServerEntries(servers, 2);
  CListServer* inside = data.FindServerEntry(10, 2);
  // Raising the inner server from 6 to 10 makes the kind's total 4 + 10 = 14, and the text of the
  // kind's item follows in the same call.
  ASSERT_TRUE(data.SetServerUserCount(inside, 10));
  EXPECT_EQ(CFakeTreeView::Item(inside)->text, "inside [ 10 ]");
  EXPECT_EQ(data.FindKindEntry(10)->m_ListKind.dwOnLineCount, 14u);
  EXPECT_EQ(CFakeTreeView::Item(data.FindKindEntry(10))->text, "斗地主 [ 14 ]");
  EXPECT_FALSE(data.SetServerUserCount(nullptr, 1));
}

TEST_F(ServerListTest, TotalOnlineSetsRootText) {
  AddBasicKinds();
  data.SetKindOnline(10, 100);
  data.SetKindOnline(11, 23);
  // The sum is passed back in by the caller: 100 + 23 = 123. The root text shows it although
  // EnableOnlineCounts was not called.
  ASSERT_TRUE(data.SetTotalOnline(data.SumKindOnline()));
  EXPECT_EQ(view.Top()[0]->text, "青禾居 [ 123 人]");
}

TEST_F(ServerListTest, UnterminatedNamesEndInsideTheirField) {
  const tagListType type = MakeType(1, "t");
  data.InsertTypeEntries(&type, 1);
  tagListKind kind = MakeKind(1, 10, "", "");
  std::memset(kind.szKindName, 'k', sizeof(kind.szKindName));
  // A lead byte in the last place that would be kept alone.
  kind.szKindName[30] = '\xB6';
  // A process name of nothing but 'p' has no program extension. It is refused before any lookup,
  // so `asked` stays empty.
  std::memset(kind.szProcessName, 'p', sizeof(kind.szProcessName));
  data.InsertKindEntries(&kind, 1);
  const CListKind* entry = data.FindKindEntry(10);
  // Characters 0 to 29 remain. The lead byte at index 30 is dropped, because without its trail
  // byte it would be half a character.
  EXPECT_EQ(std::string(entry->m_ListKind.szKindName), std::string(30, 'k'));
  EXPECT_EQ(entry->m_cbInstalled, 0);
  EXPECT_TRUE(files.asked.empty());
}

TEST_F(ServerListTest, ListsStopGrowingAtTheirLimit) {
  std::vector<tagListType> types;
  // All ids differ, so no record is dropped as a duplicate and only the limit can keep the last
  // ten out.
  for (int i = 0; i < kMaxListEntries + 10; ++i) types.push_back(MakeType(WORD(i + 1), "t"));
  EXPECT_TRUE(data.InsertTypeEntries(types.data(), int(types.size())));
  EXPECT_EQ(data.GetTypeCount(), kMaxListEntries);
}

// The call passes from the list through the model to the view, which marks the item. A null entry
// gives false.
TEST_F(ServerListTest, ExpandReachesTheTree) {
  AddBasicKinds();
  EXPECT_TRUE(data.ExpandEntry(data.GetTypeEntry(0)));
  EXPECT_TRUE(CFakeTreeView::Item(data.GetTypeEntry(0))->expanded);
  EXPECT_FALSE(data.ExpandEntry(nullptr));
}

}  // namespace
