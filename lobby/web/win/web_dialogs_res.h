// Templates of the web windows.
#pragma once

#define IDD_COMMUNITY 277
#define IDD_ACCOUNT_NOTICE 352
#define IDC_WEB_PAGE 100
