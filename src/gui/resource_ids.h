/* Resource ids shared by explorer.rc and the code. windres reads this file: C only. */
#pragma once

#define IDD_RESULT 200
#define IDC_RESULT_TEXT 201
#define IDI_EXPLORER 1

/* The import's plan: its rows, its warnings and summary, the backup box. */
#define IDD_IMPORT_PLAN 210
#define IDC_PLAN_LIST 211
#define IDC_PLAN_TEXT 212
#define IDC_PLAN_BACKUP 213
