// Dialog 130, the room page, and its controls.
#pragma once

#define IDD_ROOM_PAGE 130
// The user list's status pictures (in the lobby's resources).
#define IDB_USER_STATUS 144
#define IDC_ROOM_AUTO_SEAT 1045
#define IDC_ROOM_SEND 1046
#define IDC_ROOM_EMOTICON 1047
#define IDC_ROOM_UNUSED 1048
#define IDC_ROOM_COLOUR 1049
#define IDC_ROOM_CLEAR 1050
#define IDC_ROOM_FIND 1051
#define IDC_ROOM_LEAVE 1052
#define IDC_ROOM_BUGLE 1053
#define IDC_ROOM_SPARE 1054
#define IDC_ROOM_USER_LIST 1056
#define IDC_ROOM_CHAT_OUTPUT 1004
#define IDC_ROOM_CHAT_INPUT 1043
#define IDC_ROOM_CHAT_TARGET 1068
#define IDC_ROOM_SPLITTER_V 1039
#define IDC_ROOM_SPLITTER_H 1086

// The prop bar's gift buttons, one per gift index, shown once the room's gift table names them.
#define IDC_ROOM_GIFT_FIRST 1200
#define IDC_ROOM_GIFT_LAST 1210

// Dialog 187: the bugle line to send.
#define IDD_BUGLE 187
#define IDC_BUGLE_TEXT 1089
#define IDC_BUGLE_LABEL 1090

// Dialog 182: the password of a locked table.
#define IDD_TABLE_PASSWORD 182
#define IDC_TABLE_PASSWORD_EDIT 1087
#define IDC_TABLE_PASSWORD_LABEL 1088
