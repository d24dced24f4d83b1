/*
 * Drives the face dialog's logic without a window, against a real face queue that runs over a fake
 * link and a fake lobby. A picture moves from the fake ports into the dialog, is encoded into the
 * fake lobby's upload file, and leaves through the queue as chunks that the link records. The
 * dialog's own messages land in the ports and the queue's in the lobby, so a test can tell which
 * of the two refused.
 */
#include "lobby/faces/face_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/faces/tests/face_fakes.h"

namespace {

class CFakeDialogPorts : public IFaceDialogPorts {
 public:
  explicit CFakeDialogPorts(CFakeFaceHost& host) : host_(host) {}
  int ShowMessage(const char* text, const char* caption, unsigned) override {
    messages.push_back(std::string(caption) + ": " + text);
    return 1;
  }
  bool LoadPicture(tagFacePicture& picture) override {
    if (!loads) return false;
    picture = chosen;
    return true;
  }
  // The encoded picture becomes the lobby's upload, which its ReadUploadFile hands out, so what
  // the dialog writes here is what the queue can send. An encoding that comes out empty counts as
  // a failed write.
  bool WriteUpload(const tagFacePicture& picture) override {
    ++writes;
    if (!writeWorks) return false;
    host_.upload = EncodeFacePng(picture);
    host_.haveUpload = !host_.upload.empty();
    return host_.haveUpload;
  }
  void RepaintPreviews() override { ++repaints; }

  std::vector<std::string> messages;
  tagFacePicture chosen;
  bool loads = true;
  bool writeWorks = true;
  int writes = 0;
  int repaints = 0;

 private:
  CFakeFaceHost& host_;
};

class FaceDialogModelTest : public ::testing::Test {
 protected:
  // The queue takes references to link, host and own, and the dialog to ports, queue and own, so
  // the members are declared in that order: what is used is built first and destroyed last.
  FaceDialogModelTest() : queue(link, host, own), ports(host), dialog(ports, queue, own) {
    own.dwUserID = 42;
    link.linked = true;
    ports.chosen.width = 2;
    ports.chosen.height = 1;
    // One red pixel beside one blue one: stretched to the face size, the left edge stays red and
    // the right edge blue.
    ports.chosen.rgb = {255, 0, 0, 0, 0, 255};
  }

  tagOwnUserBlock own{};
  CFakeFaceLink link;
  CFakeFaceHost host;
  CFaceQueue queue;
  CFakeDialogPorts ports;
  CFaceDialogModel dialog;
};

TEST_F(FaceDialogModelTest, ButtonsFollowThePictureAndTheOwnFace) {
  EXPECT_FALSE(dialog.UpdateFaceButtons().upload);
  EXPECT_FALSE(dialog.UpdateFaceButtons().remove);
  own.dwCustomFaceVer = 300;
  EXPECT_TRUE(dialog.UpdateFaceButtons().remove);
  dialog.OnBrowse();
  EXPECT_TRUE(dialog.UpdateFaceButtons().upload);
  EXPECT_EQ(ports.repaints, 1);
  dialog.OnClose();
  EXPECT_FALSE(dialog.UpdateFaceButtons().upload);
}

TEST_F(FaceDialogModelTest, PictureThatDoesNotLoadKeepsTheOldOne) {
  dialog.OnBrowse();
  ports.loads = false;
  dialog.OnBrowse();
  ASSERT_EQ(ports.messages.size(), 1u);
  EXPECT_EQ(ports.messages[0], std::string(kFaceDialogCaption) + ": " + kFaceLoadFailed);
  EXPECT_TRUE(dialog.HasPicture());
  EXPECT_EQ(dialog.Picture().width, 2);
}

TEST_F(FaceDialogModelTest, UploadSendsThePictureChosen) {
  EXPECT_FALSE(dialog.OnUpload());
  ASSERT_EQ(ports.messages.size(), 1u);
  EXPECT_EQ(ports.messages[0], std::string(kFaceDialogCaption) + ": " + kFaceChooseFirst);

  dialog.OnBrowse();
  ASSERT_TRUE(dialog.OnUpload());
  // The fake lobby runs no timer, so the loop plays its ticks; the bound of 100 stops a stuck
  // upload from hanging the test.
  for (int i = 0; i < 100 && queue.Uploading(); ++i) queue.OnFaceTimer();
  std::vector<BYTE> sentFile;
  // The first 8 bytes of each chunk are not file content; the rest, joined in sending order, must
  // be the whole PNG again.
  for (const auto& sent : link.sent) sentFile.insert(sentFile.end(), sent.body.begin() + 8, sent.body.end());
  tagFacePicture sentPicture;
  ASSERT_TRUE(drive::DecodeStoredPng(sentFile.data(), sentFile.size(), sentPicture));
  tagFacePicture expected;
  ASSERT_TRUE(StretchFacePicture(ports.chosen, expected));
  EXPECT_EQ(sentPicture.rgb, expected.rgb);
  EXPECT_EQ(sentPicture.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(sentPicture.Pixel(99, 99), 0x0000FFu);

  // Before the result, a second press is refused and MyFace.png is not rewritten.
  EXPECT_FALSE(dialog.OnUpload());
  EXPECT_EQ(ports.writes, 1);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(), std::string(kFaceDialogCaption) + ": " + kFaceBusy);
}

TEST_F(FaceDialogModelTest, UploadFileThatCannotBeWrittenStartsNothing) {
  dialog.OnBrowse();
  ports.writeWorks = false;
  EXPECT_FALSE(dialog.OnUpload());
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(ports.messages.back(), std::string(kFaceDialogCaption) + ": " + kFaceFileFailed);
  EXPECT_FALSE(queue.Busy());
}

TEST_F(FaceDialogModelTest, DeleteReleasesThePictureOnlyWhenItStarts) {
  dialog.OnBrowse();
  EXPECT_FALSE(dialog.OnDelete()) << "no custom face to delete";
  EXPECT_TRUE(dialog.HasPicture());
  // A version of zero means there is no custom face, which is why the first delete was refused.
  own.dwCustomFaceVer = 5;
  ASSERT_TRUE(dialog.OnDelete());
  EXPECT_FALSE(dialog.HasPicture());
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].sub, LS_FACE_DELETE);
}

}  // namespace
