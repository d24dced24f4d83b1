// The custom face dialog's template and controls.
#pragma once

#ifndef IDD_CUSTOM_FACE
#define IDD_CUSTOM_FACE 276
#endif
#define IDC_FACE_BROWSE 1085
#define IDC_FACE_UPLOAD 1086
#define IDC_FACE_DELETE 1087
#define IDC_FACE_NOTICE 1089
#define IDC_FACE_TEXT_1 1090
#define IDC_FACE_TEXT_2 1091
