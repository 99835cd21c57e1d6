/* Resource ids shared by explorer.rc and the code. windres reads this file: C only. */
#pragma once

#define IDD_RESULT 200
#define IDC_RESULT_TEXT 201
#define IDI_EXPLORER 1
