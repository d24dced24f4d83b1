#include "lobby/faces/face_dialog_model.h"

void CFaceDialogModel::Release() {
  picture_ = tagFacePicture{};
  chosen_ = false;
}

void CFaceDialogModel::OnBrowse() {
  tagFacePicture loaded;
  if (!ports_.LoadPicture(loaded) || loaded.width <= 0 || loaded.height <= 0) {
    ports_.ShowMessage(kFaceLoadFailed, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return;
  }
  picture_ = std::move(loaded);
  chosen_ = true;
  ports_.RepaintPreviews();
}

bool CFaceDialogModel::OnUpload() {
  if (!chosen_) {
    ports_.ShowMessage(kFaceChooseFirst, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return false;
  }
  // Busy: the queue says so. MyFace.png stays the picture being sent, which the result renames.
  if (faces_.Busy()) return faces_.ConnectForFace(FACE_OP_UPLOAD);
  // The file is ready before the transfer, which may start at once on an open link.
  if (!ports_.WriteUpload(picture_)) {
    ports_.ShowMessage(kFaceFileFailed, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return false;
  }
  return faces_.ConnectForFace(FACE_OP_UPLOAD);
}

bool CFaceDialogModel::OnDelete() {
  if (!faces_.ConnectForFace(FACE_OP_DELETE)) return false;
  Release();
  ports_.RepaintPreviews();
  return true;
}

void CFaceDialogModel::OnClose() { Release(); }
