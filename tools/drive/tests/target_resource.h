#pragma once

#define IDD_TARGET 200
#define IDC_INPUT 1001
#define IDC_COPY 1002
#define IDC_OUTPUT 1003

// Answered with kTargetAnswer, so a test can see that a sent message arrived.
#define UM_TARGET_PING (WM_APP + 5)
#define TARGET_ANSWER 1234
// Exit codes of the target: OK and cancel.
#define TARGET_EXIT_OK 0
#define TARGET_EXIT_CANCEL 7
