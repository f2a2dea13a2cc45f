/*
 * Holds one constant row for each option and hands the rows out in table order, in settings-store
 * order, in condition-file order or by name. A row stores no option value: its accessor function
 * takes an OptionRefs and returns a pointer to the live variable, so the same row works on
 * whatever set of objects the caller passes. Both ordered lists point into the table and are built
 * from a position number in each row, so where a row stands in the table does not affect them. The
 * text that stands for all columns is also kept here, for the column options that use it.
 */
#include "core/option_table.h"

#include <algorithm>

#include "core/codec.h"
#include "core/data_file.h"

namespace tabulon {

// The one copy of the text that KEYCOL and DATACOL hold when every column is meant.
// NormaliseColumnListText compares user input with it byte for byte and stores it for "all", so a
// second spelling or encoding elsewhere would no longer match.
const std::string& AllColumnsText() {
  // Being local to the function, the text is converted once, on the first call, and is ready even
  // when that call comes from another file's static initialiser. Returning a reference to it stays
  // valid for later calls.
  static const std::string text = Sjis("全項目");
  return text;
}

// Assigns from right to left: DATACOL takes the shared text, then KEYCOL copies DATACOL. Each
// option ends up with its own string, so changing one later leaves the other alone. No other
// option is touched.
void ResetColumnChoice(CAppOptions& options) { options.KEYCOL = options.DATACOL = AllColumnsText(); }

namespace {

// Fills the last three pointers of a row, intField, stringField and listField, in that order; the
// other two macros do the same with their function in another place. Exactly one is set, and it
// must suit the row's type, because SetOptionFromText picks the accessor by type without testing
// for nullptr: Int, Flag and Binary rows need this macro. The expression is pasted after "r.", so
// INT_AT(fileA.kind) yields &r.fileA.kind. A lambda without captures converts to a plain function
// pointer. A "true" written after the macro in a row sets onlyWhenOn, which is otherwise false.
#define INT_AT(expr) [](OptionRefs& r) -> std::int32_t* { return &r.expr; }, nullptr, nullptr
// For String rows, with the function in second place. The pointer leads to the string itself, so a
// write through it changes the option directly, in the options, a data file or the directory
// settings.
#define STR_AT(expr) nullptr, [](OptionRefs& r) -> std::string* { return &r.expr; }, nullptr
// For List rows, with the function in third place. In the table these are SORT1 and SORT2, which
// reach the column order vector of file A and of file B.
#define LIST_AT(expr) nullptr, nullptr, [](OptionRefs& r) -> std::vector<std::int32_t>* { return &r.expr; }

using T = OptType;
using R = RegRule;
using F = CifForm;
using G = CifGroup;

// name, type, store value, rule, store order, keyword, form, group, keyword order,
// bad-boolean message, native path, values a user may choose, where the value lives.
// One row an option, so that the columns line up; kept as written.
// clang-format off
const OptionDef kOptions[] = {
    // Window and run-time mode.
    {"PosLeft", T::Int, "PosLeft", R::Always, 1, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.PosLeft)},
    {"PosTop", T::Int, "PosTop", R::Always, 2, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.PosTop)},
    {"PosRigh", T::Int, "PosRigh", R::Always, 3, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.PosRigh)},
    {"PosBottom", T::Int, "PosBottom", R::Always, 4, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.PosBottom)},
    {"FILE1", T::String, "FILE1", R::FileSave, 16, "FILE1=", F::String, G::Files, 1, nullptr, true, nullptr, STR_AT(fileA.path)},
    {"FILE2", T::String, "FILE2", R::FileSave, 17, "FILE2=", F::String, G::Files, 2, nullptr, true, nullptr, STR_AT(fileB.path)},
    {"KIND1", T::Int, "KIND1", R::SaveMode, 38, "KIND1=", F::Int, G::Files, 3, nullptr, false, "0-3", INT_AT(fileA.kind)},
    {"KIND2", T::Int, "KIND2", R::SaveMode, 39, "KIND2=", F::Int, G::Files, 4, nullptr, false, "0-3", INT_AT(fileB.kind)},
    {"SORT1", T::List, nullptr, R::Never, 0, "SORT1=", F::List, G::Files, 5, nullptr, false, nullptr, LIST_AT(fileA.columnOrder)},
    {"SORT2", T::List, nullptr, R::Never, 0, "SORT2=", F::List, G::Files, 6, nullptr, false, nullptr, LIST_AT(fileB.columnOrder)},
    {"KEYCOL", T::String, nullptr, R::Never, 0, "KEYCOL=", F::String, G::Files, 7, nullptr, false, nullptr, STR_AT(options.KEYCOL)},
    {"DATACOL", T::String, nullptr, R::Never, 0, "DATACOL=", F::String, G::Files, 8, nullptr, false, nullptr, STR_AT(options.DATACOL)},
    {"EXECMODE", T::Int, "EXECMODE", R::SaveMode, 40, "EXEMODE=", F::Int, G::Mode, 15, nullptr, false, "0-2", INT_AT(options.EXECMODE)},
    {"SIMPLE", T::Flag, "SIMPLE", R::SaveMode, 41, "SIMPLE=", F::Bool, G::Mode, 9,
     "単純マッチング指定が不正です（%d:%s）", false, nullptr, INT_AT(options.SIMPLE)},
    {"DIFDISP", T::Flag, "DIFDISP", R::SaveMode, 42, "DIFF=", F::Bool, G::Mode, 10,
     "単差異表示指定が不正です（%d:%s）", false, nullptr, INT_AT(options.DIFDISP)},
    {"NONDISP", T::Flag, "NONDISP", R::SaveMode, 43, "NODISP=", F::Bool, G::Mode, 11,
     "なし表示指定が不正です（%d:%s）", false, nullptr, INT_AT(options.NONDISP)},
    {"INF", T::Flag, "INF", R::SaveMode, 44, "INFOUT=", F::Bool, G::Mode, 12,
     "インフォメーション出力指定が不正です（%d:%s）", false, nullptr, INT_AT(options.INF)},
    {"LINE", T::Flag, "LINE  ", R::SaveMode, 45, "LINEOUT=", F::Bool, G::Mode, 13,
     "行単位で抽出結果を出力指定が不正です（%d:%s）", false, nullptr, INT_AT(options.LINE)},
    {"EXPENT", T::String, "EXPENT", R::SaveMode, 46, "EXPENT=", F::String, G::Mode, 14, nullptr, false, nullptr, STR_AT(options.EXPENT)},
    {"TOFILE", T::Flag, nullptr, R::Never, 0, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.TOFILE)},

    // Options dialog.
    {"DIR", T::String, "DIR", R::Always, 5, "DIR=", F::String, G::Options, 16, nullptr, true, nullptr, STR_AT(options.DIR)},
    {"VIEWPRG", T::Int, "VIEWPRG", R::Always, 29, "VIEWPRG=", F::Int, G::Options, 17, nullptr, false, "0-2", INT_AT(options.VIEWPRG)},
    {"VIEWAPL", T::String, "VIEWAPL", R::Always, 30, "VIEWAPL=", F::String, G::Options, 18, nullptr, true, nullptr, STR_AT(options.VIEWAPL)},
    {"FILENUM", T::Int, "FILENUM", R::Always, 31, "FILENUM=", F::Int, G::Options, 19, nullptr, false, "100,1000,5000,10000,-1", INT_AT(options.FILENUM)},
    {"MAXOUTNUM", T::Int, "MAXOUTNUM", R::Always, 32, "MAXOUTNUM=", F::Int, G::Options, 20, nullptr, false, "1000,5000,10000,65535", INT_AT(options.MAXOUTNUM)},
    {"EDITNUM", T::Int, "EDITNUM", R::Always, 33, "EDITNUM=", F::Int, G::Options, 21, nullptr, false, "100,1000,5000,10000,-1", INT_AT(options.EDITNUM)},
    {"LISTMODE", T::Int, "LISTMODE", R::Always, 21, "LISTMODE=", F::Int, G::Options, 22, nullptr, false, "0-1", INT_AT(options.LISTMODE)},
    {"CHKDELIM", T::Int, "CHKDELIM", R::Always, 20, "CHKDELIM=", F::Int, G::Options, 23, nullptr, false, "0-3", INT_AT(options.CHKDELIM)},
    {"CTLREAD", T::Flag, "CTLREAD", R::Always, 24, "CTLREAD=", F::Int, G::Options, 24, nullptr, false, nullptr, INT_AT(options.CTLREAD)},
    {"CTLWRITE", T::Flag, "CTLWRITE", R::Always, 25, "CTLWRITE=", F::Int, G::Options, 25, nullptr, false, nullptr, INT_AT(options.CTLWRITE)},
    {"ONMEMORY", T::Flag, "ONMEMORY", R::Always, 26, "ONMEMORY=", F::Int, G::Options, 26, nullptr, false, nullptr, INT_AT(options.ONMEMORY)},
    {"LOADCLEAR", T::Flag, "LOADCLEAR", R::Always, 27, "LOADCLEAR=", F::Int, G::Options, 27, nullptr, false, nullptr, INT_AT(options.LOADCLEAR)},
    {"DETAILINF", T::Flag, "DETAILINF", R::Always, 28, "DETAILINF=", F::Int, G::Options, 28, nullptr, false, nullptr, INT_AT(options.DETAILINF)},
    {"SCROFF", T::Flag, "SCROFF", R::Always, 22, "SCROFF=", F::Int, G::Options, 29, nullptr, false, nullptr, INT_AT(options.SCROFF)},
    {"VIEWDLG", T::Int, "VIEWDLG", R::Always, 23, "VIEWDLG==", F::Int, G::Options, 30, nullptr, false, "0-1", INT_AT(options.VIEWDLG)},
    {"SAVEMODE", T::Flag, "SAVEMODE", R::Always, 14, "SAVEMODE=", F::Int, G::Options, 31, nullptr, false, nullptr, INT_AT(options.SAVEMODE)},
    {"FILESAVE", T::Flag, "FILESAVE", R::Always, 15, "FILESAVE=", F::Int, G::Options, 32, nullptr, false, nullptr, INT_AT(options.FILESAVE)},
    {"UPP", T::Flag, "UPP", R::Always, 6, "UPP=", F::Int, G::Options, 33, nullptr, false, nullptr, INT_AT(options.UPP)},
    {"ZENUPP", T::Flag, "ZENUPP", R::Always, 7, "UPPZEN=", F::Int, G::Options, 34, nullptr, false, nullptr, INT_AT(options.ZENUPP)},
    {"DATE", T::Flag, "DATE", R::Always, 8, "DATE=", F::Int, G::Options, 35, nullptr, false, nullptr, INT_AT(options.DATE)},
    {"FORE", T::Flag, "FORE", R::Always, 10, "FORE=", F::Int, G::Options, 36, nullptr, false, nullptr, INT_AT(options.FORE)},
    {"BACK", T::Flag, "BACK", R::Always, 9, "BACK=", F::Int, G::Options, 37, nullptr, false, nullptr, INT_AT(options.BACK)},
    {"ZERO", T::Flag, "ZERO", R::Always, 11, "ZERO=", F::Int, G::Options, 38, nullptr, false, nullptr, INT_AT(options.ZERO)},
    {"DELQUOT", T::Flag, "DELQUOT", R::Always, 19, "DELQUOT=", F::Int, G::Options, 39, nullptr, false, nullptr, INT_AT(options.DELQUOT)},
    {"COMENT", T::Int, "COMENT", R::Always, 12, "COMENT=", F::Int, G::Options, 40, nullptr, false, "0-4", INT_AT(options.COMENT)},
    {"CHAR", T::String, "CHAR", R::Always, 13, "CHAR=", F::String, G::Options, 41, nullptr, false, nullptr, STR_AT(options.CHAR)},
    {"NULL", T::Int, "NULL", R::Always, 18, "NULL=", F::Int, G::Options, 42, nullptr, false, "0-2", INT_AT(options.NULL_)},
    {"ZENHAN", T::Flag, "ZENHAN", R::Always, 52, "ZENHAN=", F::Bool, G::Options, 54,
     "全角半角を同一視する指定が不正です（%d:%s）", false, nullptr, INT_AT(options.ZENHAN), true},
    {"CSVQUOTE", T::Flag, "CSVQUOTE", R::Always, 53, "CSVQUOTE=", F::Bool, G::Options, 55,
     "ダブルクォートの区切り文字指定が不正です（%d:%s）", false, nullptr, INT_AT(options.CSVQUOTE), true},
    {"HEADER", T::Flag, "HEADER", R::Always, 54, "HEADER=", F::Bool, G::Options, 56,
     "項目名レコード指定が不正です（%d:%s）", false, nullptr, INT_AT(options.HEADER), true},
    {"CODE1", T::Int, "CODE1", R::SaveMode, 55, "CODE1=", F::Int, G::Files, 57, nullptr, false, "0-2", INT_AT(fileA.code), true},
    {"CODE2", T::Int, "CODE2", R::SaveMode, 56, "CODE2=", F::Int, G::Files, 58, nullptr, false, "0-2", INT_AT(fileB.code), true},

    // Difference detail windows.
    {"VIEW2TITLE", T::Flag, "VIEW2TITLE", R::Always, 34, "VIEW2TITLE=", F::Int, G::Detail, 43, nullptr, false, nullptr, INT_AT(options.VIEW2TITLE)},
    {"VIEW2DISP", T::Flag, "VIEW2DISP", R::Always, 35, "VIEW2DISP=", F::Int, G::Detail, 44, nullptr, false, nullptr, INT_AT(options.VIEW2DISP)},
    {"VIEW2ADD1", T::String, "VIEW2ADD1", R::Always, 36, "VIEW2ADD1=", F::String, G::Detail, 45, nullptr, false, nullptr, STR_AT(options.VIEW2ADD1)},
    {"VIEW2ADD2", T::String, "VIEW2ADD2", R::Always, 37, "VIEW2ADD2=", F::String, G::Detail, 46, nullptr, false, nullptr, STR_AT(options.VIEW2ADD2)},

    // Directory comparison.
    {"DIRSEARCH1", T::String, "DIRSEARCH1", R::SaveMode, 47, "DIRSEARCH1=", F::String, G::Directory, 47, nullptr, true, nullptr, STR_AT(dir.DIRSEARCH1)},
    {"DIRSEARCH2", T::String, "DIRSEARCH2", R::SaveMode, 48, "DIRSEARCH2=", F::String, G::Directory, 48, nullptr, true, nullptr, STR_AT(dir.DIRSEARCH2)},
    {"DIRFILE", T::String, "DIRFILE", R::SaveMode, 49, "DIRFILE=", F::String, G::Directory, 49, nullptr, false, nullptr, STR_AT(dir.DIRFILE)},
    {"DIRKIND", T::Int, "DIRKIND", R::SaveMode, 50, "DIRKIND", F::Int, G::Directory, 50, nullptr, false, "0-3", INT_AT(dir.DIRKIND)},

    // Automatic execution and the launch counter.
    {"AUTOEXEC", T::Flag, nullptr, R::Never, 0, "AUTOEXEC=", F::Int, G::Always, 51, nullptr, false, nullptr, INT_AT(options.AUTOEXEC)},
    {"ADIREXEC", T::Flag, nullptr, R::Never, 0, "ADIREXEC=", F::Int, G::Always, 52, nullptr, false, nullptr, INT_AT(options.ADIREXEC)},
    {"AMATCH", T::Flag, nullptr, R::Never, 0, "AMATCH=", F::Int, G::Always, 53, nullptr, false, nullptr, INT_AT(options.AMATCH)},
    {"Mode1", T::Binary, "Mode1", R::Always, 51, nullptr, F::None, G::None, 0, nullptr, false, nullptr, INT_AT(options.Mode1)},
};
// clang-format on

#undef INT_AT
#undef STR_AT
#undef LIST_AT

// Takes the position field to sort by as a pointer to member, so one function serves both regSeq
// and cifSeq. The two orders differ: BACK comes before FORE in the store (9 and 10), but after it
// in condition files (37 and 36).
std::vector<const OptionDef*> SortedBy(int OptionDef::*seq) {
  std::vector<const OptionDef*> out;
  // The loop must bind by reference, since the address of each row is kept; a copy would leave the
  // pointers dangling. A position of 0 means the row does not belong to this list, so TOFILE, with
  // 0 in both columns, appears in neither.
  for (const OptionDef& d : kOptions)
    if (d.*seq > 0) out.push_back(&d);
  // std::sort does not keep equal elements in their former order, so a position must not be used
  // twice within one column. A new row therefore needs a number of its own in each list it joins.
  std::sort(out.begin(), out.end(), [seq](const OptionDef* a, const OptionDef* b) { return a->*seq < b->*seq; });
  return out;
}

}  // namespace

// The array turns into a span that views it, so nothing is copied and the rows stay valid for the
// whole run. This includes rows that have neither a store value nor a keyword.
std::span<const OptionDef> OptionTable() { return kOptions; }

// Sorted on the first call and shared by every later one; the language makes that first call safe
// between threads. The table is constant, so the list never goes stale. Position 5 is DIR, though
// its row stands well below PosBottom, which has 4.
const std::vector<const OptionDef*>& RegistryOrder() {
  static const std::vector<const OptionDef*> order = SortedBy(&OptionDef::regSeq);
  return order;
}

// Built the same way from cifSeq, as a separate list. KEYCOL, for instance, is here at position 7
// but not in RegistryOrder, because its regSeq is 0.
const std::vector<const OptionDef*>& ConditionOrder() {
  static const std::vector<const OptionDef*> order = SortedBy(&OptionDef::cifSeq);
  return order;
}

// Compares the whole name, case included, with the name column and not with the keyword: ZENUPP is
// found, while UPPZEN, the spelling of its keyword, gives nullptr. The pointer returned is to the
// table's own row, so the caller must not free it.
const OptionDef* FindOption(std::string_view name) {
  for (const OptionDef& d : kOptions)
    if (name == d.name) return &d;
  return nullptr;
}

}  // namespace tabulon
