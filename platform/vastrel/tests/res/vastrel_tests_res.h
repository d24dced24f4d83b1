// Resource ids of the skinned-control tests. The skin ids are those of skin 0 in skin_ids.h.
#pragma once

#define IDB_TEST_BUTTON 1
#define IDB_TEST_FRAME 2
#define IDB_SKIN_DIALOG_FRAME 1600
#define IDB_SKIN_PUSH_BUTTON 1602
#define IDD_TEST_SKIN_DIALOG 100
#define IDC_TEST_STATIC 1001
