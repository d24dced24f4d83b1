// The skin library: its own module holds the skin pictures; each skin record lists the resource
// ids of one window's pictures. Skins differ by the id block their pictures start at.
#include <windows.h>

#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"

namespace {

// Set when the module is attached and handed out by both classes, so that callers load pictures
// from this module and not from the program.
HINSTANCE g_module = nullptr;

// Declared ahead because the provider refers to the library while the library holds the provider
// by value.
class CSkinLibrary;

// A view of the library's current skin. It stores no index of its own, so a pointer fetched before
// SwitchSkin reports the new skin afterwards. It lives inside the library and must not be used
// once that is released.
class CSkinProvider final : public ISkinProvider {
 public:
  explicit CSkinProvider(CSkinLibrary& library) : library_(library) {}
  void COMPONENT_CALL Release() override {}  // owned by the library
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    // The cast matters because the result is a void pointer: the caller turns it back into the
    // interface it asked for, so it must be exactly that base's address.
    if (InterfaceMatches(iid, version, IID_ISkinProvider, VER_INTERFACE_DEFAULT)) return static_cast<ISkinProvider*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  HINSTANCE COMPONENT_CALL GetResourceModule() override { return g_module; }
  // This and GetSkinIndex are defined below the library, since they call Skin() and need the
  // complete class.
  COLORREF COMPONENT_CALL GetColour(int index) override;
  int COMPONENT_CALL GetSkinIndex() override;

 private:
  CSkinLibrary& library_;
};

class CSkinLibrary final : public ISkinLibrary {
 public:
  // The provider only keeps the reference here; it must not call the library yet, as skin_ is
  // initialised after provider_.
  CSkinLibrary() : provider_(*this) {}
  // There is no reference count: one Release deletes the object, however many interfaces were
  // queried, so it must come from new.
  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_ISkinLibrary, VER_INTERFACE_DEFAULT)) return static_cast<ISkinLibrary*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  HINSTANCE COMPONENT_CALL GetResourceModule() override { return g_module; }
  int COMPONENT_CALL GetSkinCount() override { return SKIN_COUNT; }
  BOOL COMPONENT_CALL SwitchSkin(int index) override {
    // A refused index leaves the current skin in place.
    if (index < 0 || index >= SKIN_COUNT) return FALSE;
    skin_ = index;
    return TRUE;
  }
  void* COMPONENT_CALL GetSkinProvider(const GUID& iid, DWORD version) override {
    return provider_.QueryInterface(iid, version);
  }
  BOOL COMPONENT_CALL FillHallSkin(tagHallSkin* r) override { return Fill(r, SKIN_HALL_BASE); }
  BOOL COMPONENT_CALL FillRoomSkin(tagRoomSkin* r) override { return Fill(r, SKIN_ROOM_BASE); }
  BOOL COMPONENT_CALL FillFrameSkin(tagFrameSkin* r) override { return Fill(r, SKIN_FRAME_BASE); }
  BOOL COMPONENT_CALL FillListSkin(tagListSkin* r) override { return Fill(r, SKIN_LIST_BASE); }
  BOOL COMPONENT_CALL FillPanelSkin(tagPanelSkin* r) override { return Fill(r, SKIN_PANEL_BASE); }
  BOOL COMPONENT_CALL FillChatSkin(tagChatSkin* r) override { return Fill(r, SKIN_CHAT_BASE); }
  BOOL COMPONENT_CALL FillControlSkin(tagControlSkin* r) override { return Fill(r, SKIN_CONTROL_BASE); }
  BOOL COMPONENT_CALL FillBoardSkin(tagBoardSkin* r) override { return Fill(r, SKIN_BOARD_BASE); }

  int Skin() const { return skin_; }

 private:
  // N follows from the record type, so the loop covers that record's own entries. With skin 1, the
  // chat base and entry 12 the id is 2000 + 500 + 12 = 2512.
  template <int N>
  BOOL Fill(tagSkinRecord<N>* record, DWORD base) {
    if (record == nullptr) return FALSE;
    for (int i = 0; i < N; ++i) record->dwResource[i] = SkinResourceId(skin_, base, i);
    return TRUE;
  }
  CSkinProvider provider_;
  int skin_ = 0;
};

// An index outside the colour table gives 0, which cannot be told from a black entry.
COLORREF COMPONENT_CALL CSkinProvider::GetColour(int index) { return SkinColour(library_.Skin(), index); }
int COMPONENT_CALL CSkinProvider::GetSkinIndex() { return library_.Skin(); }

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Attach comes before the loader can call an exported function, so the handle is set before a
  // library object exists.
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

// If neither interface matches, the new library is released again and the caller gets null;
// otherwise the caller owns it and ends it with Release.
COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreatePlatformResource, {
  CSkinLibrary* library = new CSkinLibrary;
  void* p = library->QueryInterface(iid, version);
  if (p == nullptr) library->Release();
  return p;
})
