// Resource ids of Dove's own pictures and sounds (made by tools/art/dove/gen_dove.py), for the
// program's code and for dove_res.rc.
#pragma once

#define IDI_DOVE 128

#define IDB_DDZ_BACK_TILE 150     // repeated over the view
#define IDB_DDZ_TABLE 187         // 1024 x 768, centred
#define IDB_DDZ_BOMB_EFFECT 194   // six frames side by side, keyed
#define IDB_DDZ_RESULT_BACK 156   // the result window's shape and background, keyed
#define IDB_DDZ_RESULT_ICONS 200  // three cells: win, lose, draw; keyed corners

// Buttons: five states side by side (normal, pressed, hover, focused, disabled), keyed corners.
#define IDB_DDZ_BT_PASS 179
#define IDB_DDZ_BT_START 180
#define IDB_DDZ_BT_PLAY 181
#define IDB_DDZ_BT_ONE_SCORE 182
#define IDB_DDZ_BT_TWO_SCORE 183
#define IDB_DDZ_BT_NO_CALL 185
#define IDB_DDZ_BT_HINT 186
#define IDB_DDZ_BT_CALL 191
#define IDB_DDZ_BT_CANCEL_TRUSTEE 192
#define IDB_DDZ_BT_TRUSTEE 193
#define IDB_DDZ_BT_SORT_SIZE 203
#define IDB_DDZ_BT_SORT_COUNT 204
#define IDB_DDZ_BT_SNATCH 205
#define IDB_DDZ_BT_SHOW 206
#define IDB_DDZ_BT_GIVE_UP 207
#define IDB_DDZ_BT_NO_SNATCH 208
#define IDB_DDZ_BT_BRIGHT_START 223
#define IDB_DDZ_BT_DOUBLE 224
#define IDB_DDZ_BT_NO_DOUBLE 225
