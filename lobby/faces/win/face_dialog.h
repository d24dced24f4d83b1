// The custom face dialog: choose a picture, see it as the two previews that are exactly the
// picture uploaded, upload it or delete the own face through the face queue.
#pragma once

#include <string>

#include "lobby/faces/face_dialog_model.h"
#include "platform/components/component_interfaces.h"
#include "platform/winui/dialog.h"

class CCustomFaceDialog : public CDialog, public IFaceDialogPorts {
 public:
  // `faceFolder`: the work folder's "CustomFace", where MyFace.png is written.
  CCustomFaceDialog(CFaceQueue& faces, const tagOwnUserBlock& own, std::wstring faceFolder,
                    HINSTANCE instance = nullptr);

  CFaceDialogModel& Model() { return model_; }
  // The face images that draw the own custom face while no picture is chosen.
  void SetFaceResource(IFaceResource* faces) { faces_ = faces; }
  // The buttons' state again (after a transfer's result too).
  void UpdateFaceButtons();

  // IFaceDialogPorts.
  int ShowMessage(const char* text, const char* caption, unsigned style) override;
  bool LoadPicture(tagFacePicture& picture) override;
  bool WriteUpload(const tagFacePicture& picture) override;
  void RepaintPreviews() override;

 protected:
  // The file-open dialog; false when the user cancels.
  virtual bool ChooseFile(std::wstring& path);

  bool OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnPaint(CPaintDC& dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override;

 private:
  void DrawPreview(HDC dc, const tagFacePreview& at) const;

  CFaceDialogModel model_;
  const tagOwnUserBlock& own_;
  std::wstring folder_;
  std::wstring chosenPath_;
  // The chosen picture as it is uploaded: stretched to the face's 100 x 100.
  tagFacePicture face_;
  HBRUSH background_ = nullptr;
  IFaceResource* faces_ = nullptr;
};
