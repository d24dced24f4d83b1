/*
 * Checks the owning wrappers for GDI objects, kernel handles, mapped views, modules and registry
 * keys against the real system. The usual pattern is to keep the raw handle aside, let the wrapper
 * end or give the object away, and then ask Windows what became of that handle. The tests share no
 * state, so they can run in any order.
 */
#include "platform/winui/gdi.h"
#include "platform/winui/handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(Gdi, SelectionGuardPutsTheOldObjectBack) {
  CMemoryDC dc(nullptr, 8, 8);
  ASSERT_TRUE(dc.Valid());
  const HGDIOBJ original = GetCurrentObject(dc, OBJ_PEN);
  CPen pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
  ASSERT_TRUE(pen);
  {
    // The inner scope ends the selection before the pen goes: a pen must not be deleted while a DC
    // still has it selected.
    CSelectObject selected(dc, pen.Get());
    EXPECT_TRUE(selected.Selected());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), original);
}

TEST(Gdi, MemoryDcOwnsASelectedBitmapOfItsSize) {
  HBITMAP bitmap = nullptr;
  {
    CMemoryDC dc(nullptr, 8, 6);
    ASSERT_TRUE(dc.Valid());
    bitmap = dc.Bitmap();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 6);
    EXPECT_GT(bm.bmBitsPixel, 1) << "colour, not the memory DC's monochrome default";

    CBrush red(CreateSolidBrush(RGB(255, 0, 0)));
    RECT all{0, 0, 8, 6};
    FillRect(dc, &all, red.Get());
    // FillRect leaves out the right and bottom edges, so a rectangle to (8, 6) reaches pixel (7,
    // 5), the last one of the bitmap.
    EXPECT_EQ(GetPixel(dc, 7, 5), RGB(255, 0, 0));
  }
  // GetObjectType answers 0 for a handle that no longer names an object.
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap is deleted with the DC";
}

TEST(Gdi, BadSizeGivesInvalidMemoryDc) {
  CMemoryDC dc(nullptr, 0, 5);
  EXPECT_FALSE(dc.Valid());
  EXPECT_EQ(dc.Bitmap(), nullptr);
}

TEST(Gdi, OwnedObjectsAreDeletedOnceAndMoveOwnership) {
  CBrush a(CreateSolidBrush(RGB(0, 0, 255)));
  const HBRUSH raw = a.Get();
  ASSERT_NE(raw, nullptr);
  CBrush b(std::move(a));
  // Reading the moved-from wrapper is intended: it must be empty, or both would delete the same
  // brush.
  EXPECT_FALSE(a);
  EXPECT_EQ(b.Get(), raw);
  EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
  b.Reset(CreateSolidBrush(RGB(0, 255, 0)));
  EXPECT_EQ(GetObjectType(raw), 0u) << "Reset deletes the previous object";

  const HBRUSH released = b.Release();
  EXPECT_FALSE(b);
  EXPECT_EQ(GetObjectType(released), static_cast<DWORD>(OBJ_BRUSH)) << "Release hands it over undeleted";
  // After Release the test is the owner and has to delete the brush itself.
  DeleteObject(released);
}

TEST(Gdi, FontFromChineseFaceName) {
  // A negative height asks for the height of the characters, not of the cell, and must reach
  // LOGFONT with its sign.
  CFont font = CreateFontByName("宋体", -12, FW_BOLD);
  ASSERT_TRUE(font);
  LOGFONTW lf{};
  ASSERT_GT(GetObjectW(font.Get(), sizeof(lf), &lf), 0);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"宋体");
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(Handles, KernelHandleClosedAtScopeEnd) {
  HANDLE raw = nullptr;
  {
    CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.Get();
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  // Asked at once, because Windows may give a closed handle's value to the next object.
  EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

TEST(Handles, FileHandleTreatsInvalidValueAsEmpty) {
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, while CreateEventW above reports null, so
  // the two wrappers need different empty values.
  CFileHandle missing(CreateFileW(L"Z:\\no\\such\\folder\\file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Get(), INVALID_HANDLE_VALUE);
}

TEST(Handles, MappedViewSharesTheMapping) {
  CHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr));
  ASSERT_TRUE(mapping);
  {
    CMappedView writer(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 16));
    ASSERT_TRUE(writer);
    static_cast<char*>(writer.Get())[3] = 'Q';
  }
  // The writer's view is already unmapped here; the mapping handle alone keeps the 16 bytes alive.
  CMappedView reader(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 16));
  ASSERT_TRUE(reader);
  EXPECT_EQ(static_cast<const char*>(reader.Get())[3], 'Q');
}

TEST(Handles, ModuleAndRegistryKey) {
  CModule module(LoadLibraryW(L"version.dll"));
  ASSERT_TRUE(module);
  EXPECT_NE(GetProcAddress(module.Get(), "GetFileVersionInfoW"), nullptr);

  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &raw), ERROR_SUCCESS);
  CRegKey key(raw);
  EXPECT_TRUE(key);
  CRegKey moved(std::move(key));
  EXPECT_FALSE(key);
  EXPECT_EQ(moved.Get(), raw);
}

}  // namespace
