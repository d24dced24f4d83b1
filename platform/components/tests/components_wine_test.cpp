// The run-time components loaded as the lobby loads them, from the program's folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "common/component_loader.h"
#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"

// CreateCompatibleBitmap is given the screen DC because a new memory DC holds a one-pixel
// monochrome bitmap, and a bitmap made to match that would have no colours to test.
TEST(Components, FaceResourceDrawsIntoDc) {
  CComponentLoader loader(IID_IFaceResource, VER_INTERFACE_DEFAULT, ULLAVEN_FACTORY, ULLAVEN_MODULE);
  ASSERT_TRUE(loader.LoadComponent()) << loader.GetError();
  IFaceResource* face = loader.Get<IFaceResource>();
  EXPECT_GT(face->GetFaceCount(0, 0, 0), 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(face->DrawUserFace(dc, 4, 4, 3, 1001, 0, 0));
  // The face is drawn with its corner at (4, 4), so (5, 5) lies just inside it and (38, 38) near
  // the far corner of the 40 by 40 bitmap must stay white.
  EXPECT_NE(GetPixel(dc, 5, 5), RGB(255, 255, 255)) << "the face covers its square";
  EXPECT_EQ(GetPixel(dc, 38, 38), RGB(255, 255, 255)) << "and nothing outside it";
  EXPECT_FALSE(face->DrawCustomFace(dc, 0, 0, 1, 1, 0, 36));
  // The bitmap has to leave the DC before DeleteObject, since GDI does not delete a bitmap that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// A second offer of the same szFile is answered TRUE but adds nothing, so the count stays 1. A
// kind other than 1 and a null order are refused.
TEST(Components, TransferServiceKeepsOffersOnce) {
  CComponentLoader loader(IID_ITransferService, VER_TRANSFER_SERVICE, DAZOZARU_FACTORY, DAZOZARU_MODULE);
  ASSERT_TRUE(loader.LoadComponent()) << loader.GetError();
  ITransferService* service = loader.Get<ITransferService>();
  tagFetchOrder order{};
  order.cbFlag = 1;
  std::strcpy(order.szName, "Dove");
  std::strcpy(order.szFile, "Dove.EXE");
  std::strcpy(order.szFolder, "C:\\x\\DazoZaru");
  std::strcpy(order.szAddress, "http://s/Download.asp?KindID=5");
  EXPECT_TRUE(service->QueueDownload(1, &order));
  EXPECT_TRUE(service->QueueDownload(1, &order));
  EXPECT_EQ(service->GetQueuedCount(), 1);
  EXPECT_FALSE(service->QueueDownload(2, &order));
  EXPECT_FALSE(service->QueueDownload(1, nullptr));
}

// The same factory and module load in the test above; the requested version is the one thing that
// differs, and it makes the load fail.
TEST(Components, TransferServiceRefusesOlderInterfaceMajor) {
  CComponentLoader loader(IID_ITransferService, VER_INTERFACE_DEFAULT, DAZOZARU_FACTORY, DAZOZARU_MODULE);
  EXPECT_FALSE(loader.LoadComponent());
}

TEST(Components, FriendDirectorySavesAndLoads) {
  char name[32];
  // The process id in the name gives runs at the same time separate files.
  std::snprintf(name, sizeof(name), "FriendTest%lu", GetCurrentProcessId());
  {
    // This loader goes out of scope before the second one is made, so the save and the later load
    // run under different loaders.
    CComponentLoader loader(IID_IFriendDirectory, VER_FRIEND_DIRECTORY, ZUZADUVOR_FACTORY, ZUZADUVOR_MODULE);
    ASSERT_TRUE(loader.LoadComponent()) << loader.GetError();
    IFriendDirectory* friends = loader.Get<IFriendDirectory>();
    EXPECT_FALSE(friends->SetStorageName("..\\evil"));
    ASSERT_TRUE(friends->SetStorageName(name));
    EXPECT_TRUE(friends->LoadRecords()) << "no file yet is an empty directory";
    tagFriendRecord r{};
    r.dwUserID = 42;
    r.dwRelation = 1;
    std::strcpy(r.szName, "好友甲");
    EXPECT_TRUE(friends->StoreRecord(&r));
    r.dwUserID = 43;
    r.dwRelation = 2;
    EXPECT_TRUE(friends->StoreRecord(&r));
    EXPECT_TRUE(friends->SaveRecords());
  }
  CComponentLoader loader(IID_IFriendDirectory, VER_FRIEND_DIRECTORY, ZUZADUVOR_FACTORY, ZUZADUVOR_MODULE);
  ASSERT_TRUE(loader.LoadComponent());
  IFriendDirectory* friends = loader.Get<IFriendDirectory>();
  ASSERT_TRUE(friends->SetStorageName(name));
  ASSERT_TRUE(friends->LoadRecords());
  ASSERT_NE(friends->FindRecord(42), nullptr);
  EXPECT_STREQ(friends->FindRecord(42)->szName, "好友甲");
  EXPECT_EQ(friends->FindRecord(43)->dwRelation, 2u);
  // Two records were stored, at indexes 0 and 1, so index 2 is the first past the end and gives
  // null.
  EXPECT_EQ(friends->EnumRecord(2), nullptr);
  wchar_t file[64];
  std::swprintf(file, 64, L"FriendTest%lu.dat", GetCurrentProcessId());
  DeleteFileW(file);
}

TEST(Components, SkinLibraryFillsRecordsAndSwitches) {
  CComponentLoader loader(IID_ISkinLibrary, VER_INTERFACE_DEFAULT, CASKEL_FACTORY, CASKEL_MODULE);
  ASSERT_TRUE(loader.LoadComponent()) << loader.GetError();
  ISkinLibrary* skins = loader.Get<ISkinLibrary>();
  EXPECT_NE(skins->GetResourceModule(), nullptr);
  EXPECT_NE(skins->GetResourceModule(), GetModuleHandleW(nullptr)) << "the pictures live in the skin module";
  tagHallSkin hall{};
  tagFrameSkin frame{};
  ASSERT_TRUE(skins->FillHallSkin(&hall));
  ASSERT_TRUE(skins->FillFrameSkin(&frame));
  // Skin 0 starts at 1000 and the hall block at 0, so entry 2 is id 1002; after the switch to skin
  // 2 the same entry is 3002.
  EXPECT_EQ(hall.dwResource[2], SkinResourceId(0, SKIN_HALL_BASE, 2));
  EXPECT_NE(hall.dwResource[0], frame.dwResource[0]);
  auto* provider = static_cast<ISkinProvider*>(skins->GetSkinProvider(IID_ISkinProvider, VER_INTERFACE_DEFAULT));
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->GetSkinIndex(), 0);
  EXPECT_TRUE(skins->SwitchSkin(2));
  // The provider pointer was fetched before the switch and still reports the new index, because it
  // asks the library each time.
  EXPECT_EQ(provider->GetSkinIndex(), 2);
  EXPECT_FALSE(skins->SwitchSkin(SKIN_COUNT));
  // A filled record is a plain copy of ids and keeps those of the old skin, so it must be filled
  // again after a switch.
  ASSERT_TRUE(skins->FillHallSkin(&hall));
  EXPECT_EQ(hall.dwResource[2], SkinResourceId(2, SKIN_HALL_BASE, 2));
  EXPECT_EQ(skins->GetSkinProvider(IID_ISkinProvider, 0x08020100), nullptr);
}
