// The face dialog's picture file: loaded with the image library (bmp, jpg, gif, png) and turned
// into the upload's MyFace.png from its own pixels.
#pragma once

#include <windows.h>

#include "lobby/faces/face_picture.h"

// False, with `picture` untouched, when the file is not a picture the library reads.
bool LoadFacePictureFile(const wchar_t* path, tagFacePicture& picture);

// Writes `picture` stretched to 100 x 100 as PNG to `uploadPath`; false, with no file left, on
// any failure.
bool WriteFaceUpload(const tagFacePicture& picture, const wchar_t* uploadPath);
