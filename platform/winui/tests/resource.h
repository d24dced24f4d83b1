/*
 * Numeric ids for two dialogs and two controls.
 */
#pragma once

#define IDD_MODAL 100
#define IDD_MODELESS 101
#define IDC_NAME 1001
#define IDC_PING 1002
