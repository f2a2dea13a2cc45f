#pragma once
// The main window's command numbers and the dialog bar's control numbers, by name.
// The numbers are the program's resource numbers: tests and the dialog bar's
// signals carry them.

#include "settings/condition_apply.h"

namespace tabulon {

namespace cmd {
inline constexpr int OpenText = 57601;
inline constexpr int ChooseFileA = 1009;
inline constexpr int ChooseFileB = 1013;
inline constexpr int ReleaseFiles = 32824;
inline constexpr int SaveAs = 57604;
inline constexpr int Reload = 1035;
inline constexpr int ReadConditions = 32813;
inline constexpr int WriteConditions = 32815;
inline constexpr int Print = 57607;
inline constexpr int PrintPreview = 57609;
inline constexpr int PrintSetup = 57606;
inline constexpr int Exit = 57665;
inline constexpr int ColumnOrder = 1032;
inline constexpr int TargetColumns = 1033;
inline constexpr int ExtractDifferences = kCommandExtractDifferences;
inline constexpr int ExtractAgreements = kCommandExtractAgreements;
inline constexpr int DirectoryComparison = kCommandDirectoryComparison;
inline constexpr int ShowFileA = 1008;
inline constexpr int ShowFileB = 1011;
inline constexpr int EditResults = 32777;
inline constexpr int Undo = 57643;
inline constexpr int Redo = 57644;
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
inline constexpr int SelectAll = 57642;
inline constexpr int Find = 57636;
inline constexpr int FindNext = 57640;
inline constexpr int Replace = 57641;
inline constexpr int ClearEditState = 1059;
inline constexpr int Font = 57696;
inline constexpr int Options = 32803;
inline constexpr int ResultToFile = 32781;
inline constexpr int ToolBar = 59392;
inline constexpr int StatusBar = 59393;
inline constexpr int DialogBar = 32791;
inline constexpr int Help = 57670;
inline constexpr int About = 57664;
}  // namespace cmd

// The dialog bar's fields and check boxes.
namespace ctl {
inline constexpr int FileNameA = 1005;
inline constexpr int FileNameB = 1007;
inline constexpr int RecordsA = 1015;
inline constexpr int RecordsB = 1018;
inline constexpr int ColumnsA = 1014;
inline constexpr int ColumnsB = 1016;
// Our own: the encoding each file was read in (numbers no other control has).
inline constexpr int EncodingA = 1300;
inline constexpr int EncodingB = 1301;
inline constexpr int KeyColumns = 1002;
inline constexpr int CompareColumns = 1026;
inline constexpr int Simple = 1087;
inline constexpr int ShowDifferences = 1092;
inline constexpr int ShowMissing = 1089;
inline constexpr int Information = 116;
inline constexpr int LineOutput = 1090;
inline constexpr int Exceptions = 1080;
}  // namespace ctl

}  // namespace tabulon
