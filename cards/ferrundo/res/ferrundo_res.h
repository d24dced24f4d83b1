// Resource ids of Ferrundo's own pictures and sounds (made by tools/art/ferrundo/gen_ferrundo.py),
// for the program's code and for ferrundo_res.rc.
#pragma once

#define IDI_FER_GAME 128

#define IDB_FER_BACK_TILE 131     // repeated over the view
#define IDB_FER_TABLE 187         // centred
#define IDB_FER_POINTS_PANEL 194  // at the view's top left
#define IDB_FER_DIGITS 195        // ten cells, keyed
#define IDB_FER_DESK_BADGE 209    // keyed
#define IDB_FER_PASS_MARK 145     // keyed
#define IDB_FER_LAST_ROUND 175    // keyed
#define IDB_FER_BOMB 185          // six frames of 220, keyed
#define IDB_FER_RESULT 143        // keyed
#define IDB_FER_RESULT_ICONS 151  // three cells: win, loss, draw; keyed

// Buttons: five states side by side (normal, pressed, hover, focused, disabled), keyed corners.
#define IDB_FER_BT_PLAY 138
#define IDB_FER_BT_PASS 139
#define IDB_FER_BT_START 140
#define IDB_FER_BT_TRUSTEE 171
#define IDB_FER_BT_CANCEL_TRUSTEE 172
#define IDB_FER_BT_LAST_ROUND 173
#define IDB_FER_BT_FLUSH 197
#define IDB_FER_BT_POINT_TRIO 198
#define IDB_FER_BT_SORT 199
#define IDB_FER_BT_FRONT 208
