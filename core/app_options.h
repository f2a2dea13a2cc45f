#pragma once
// The one option set of the program, with the defaults a fresh installation runs with.
// Member names are the option names every part of the program uses.

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tabulon {

// The base folder a new user starts in: the home folder (the Windows default
// ".\\" names no folder here), or the current folder where there is no home.
inline std::string DefaultFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "./";
  std::string folder = home;
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The Windows default of DIR, as settings and condition files of earlier versions hold it.
inline constexpr const char* kWindowsDefaultFolder = ".\\";

struct CAppOptions {
  // Window and run-time mode.
  std::int32_t PosLeft = 0;
  std::int32_t PosTop = 0;
  std::int32_t PosRigh = 750;
  std::int32_t PosBottom = 530;
  std::string KEYCOL;  // "全項目" once the main window exists
  std::string DATACOL;
  std::int32_t EXECMODE = 0;
  std::int32_t SIMPLE = 0;
  std::int32_t DIFDISP = 1;
  std::int32_t NONDISP = 1;
  std::int32_t INF = 1;
  std::int32_t LINE = 0;
  std::string EXPENT;
  std::int32_t TOFILE = 0;  // never persisted

  // Options dialog.
  std::string DIR = DefaultFolder();
  std::int32_t VIEWPRG = 0;
  std::string VIEWAPL;
  std::int32_t FILENUM = 1000;
  std::int32_t MAXOUTNUM = 5000;
  std::int32_t EDITNUM = 1000;
  std::int32_t LISTMODE = 0;
  std::int32_t CHKDELIM = 0;
  std::int32_t CTLREAD = 1;
  std::int32_t CTLWRITE = 1;
  std::int32_t ONMEMORY = 1;
  std::int32_t LOADCLEAR = 1;
  std::int32_t DETAILINF = 1;
  std::int32_t SCROFF = 0;
  std::int32_t VIEWDLG = 0;
  std::int32_t SAVEMODE = 1;
  std::int32_t FILESAVE = 0;
  std::int32_t UPP = 1;
  std::int32_t ZENUPP = 1;
  std::int32_t ZENHAN = 0;  // 1: half-width and full-width forms match (our own option)
  // Our own options as well. 1: a field in double quotes may hold delimiters and
  // line ends (RFC 4180); 1: the first record of each file names its columns.
  std::int32_t CSVQUOTE = 0;
  std::int32_t HEADER = 0;
  std::int32_t DATE = 0;
  std::int32_t FORE = 0;
  std::int32_t BACK = 0;
  std::int32_t ZERO = 0;
  std::int32_t DELQUOT = 0;
  std::int32_t COMENT = 0;
  std::string CHAR;
  std::int32_t NULL_ = 0;  // the option NULL; the name itself is a C macro

  // Difference detail windows.
  std::int32_t VIEW2TITLE = 0;
  std::int32_t VIEW2DISP = 0;
  std::string VIEW2ADD1;
  std::string VIEW2ADD2;

  // Automatic execution and the launch counter.
  std::int32_t AUTOEXEC = 0;
  std::int32_t ADIREXEC = 0;
  std::int32_t AMATCH = 0;
  std::int32_t Mode1 = 0;
};

// The directory comparison settings, held for the whole run by the directory
// comparison (its dialog edits them).
struct CDirOptions {
  std::string DIRSEARCH1;
  std::string DIRSEARCH2;
  std::string DIRFILE = "*.txt";
  std::int32_t DIRKIND = 0;
};

// "全項目": the column-list text meaning every column.
const std::string& AllColumnsText();
// The column choice back to every column, as a fresh window has it and as
// LOADCLEAR sets it after a load.
void ResetColumnChoice(CAppOptions& options);

}  // namespace tabulon
