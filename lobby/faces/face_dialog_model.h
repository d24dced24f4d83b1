// The custom face dialog without its window: the chosen picture, which buttons are enabled, and
// what browse, upload, delete and close do. The upload's MyFace.png is made from the chosen
// picture's own pixels before the transfer starts.
#pragma once

#include "lobby/faces/face_picture.h"
#include "lobby/faces/face_queue.h"

inline constexpr const char* kFaceLoadFailed = "加载图片失败，请重新选择！";
inline constexpr const char* kFaceChooseFirst = "请选择图片！";

// Where the dialog's previews stand (client coordinates) and their sunken frames.
struct tagFacePreview {
  int x, y, side;
};
inline constexpr tagFacePreview kFaceSmallPreview{235, 105, 50};
inline constexpr tagFacePreview kFaceLargePreview{50, 75, 100};

// What the dialog needs around it.
class IFaceDialogPorts {
 public:
  virtual ~IFaceDialogPorts() = default;
  virtual int ShowMessage(const char* text, const char* caption, unsigned style) = 0;
  // The picture file chosen in the file dialog; false when none loads.
  virtual bool LoadPicture(tagFacePicture& picture) = 0;
  // Writes the stretched picture as "CustomFace\MyFace.png"; false on failure.
  virtual bool WriteUpload(const tagFacePicture& picture) = 0;
  virtual void RepaintPreviews() = 0;
};

struct tagFaceButtons {
  bool upload;  // 1086
  bool remove;  // 1087
};

class CFaceDialogModel {
 public:
  CFaceDialogModel(IFaceDialogPorts& ports, CFaceQueue& faces, const tagOwnUserBlock& own)
      : ports_(ports), faces_(faces), own_(own) {}

  tagFaceButtons UpdateFaceButtons() const { return {chosen_, own_.dwCustomFaceVer != 0}; }
  void OnBrowse();
  // False when nothing was started.
  bool OnUpload();
  bool OnDelete();
  void OnClose();

  bool HasPicture() const { return chosen_; }
  const tagFacePicture& Picture() const { return picture_; }

 private:
  void Release();

  IFaceDialogPorts& ports_;
  CFaceQueue& faces_;
  const tagOwnUserBlock& own_;
  tagFacePicture picture_;
  bool chosen_ = false;
};
