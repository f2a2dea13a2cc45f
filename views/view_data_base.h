#pragma once
// The difference detail windows' common part: the record pairs read from the
// report shown in a grid, with the differing items marked, exported as text or a
// workbook. CViewDataDlg (pattern 1) and CViewDataDlg2 (pattern 2) lay the rows.

#include <QColor>
#include <QDialog>
#include <QMap>
#include <string>
#include <vector>

#include "core/app_options.h"
#include "core/detail_rows.h"
#include "core/pair_list.h"
#include "views/detail_dialogs.h"
#include "views/grid_model.h"

class QAction;

namespace tabulon {

class CDataFile;
class CDateConverter;
class CGridCtrl;
class IMessagePort;

// The colours of the detail grids.
namespace detail_colour {
inline const QColor kCellBackground(255, 255, 224);
inline const QColor kAlternate(128, 255, 160);
inline const QColor kKeyBackground(255, 255, 0);
inline const QColor kMarked(255, 0, 0);
}  // namespace detail_colour

// What a detail window works on.
struct DetailContext {
  CAppOptions& options;
  const CDataFile& base;
  const CDataFile& other;
  const CDateConverter& dates;
  IMessagePort& messages;
  IDetailDialogs& dialogs;
  RecordPairs pairs;
  bool baseIsA = true;  // EXECMODE 0; false for 1
};

// Commands of the detail windows' menus.
namespace detail_cmd {
inline constexpr int Export = 32781;
inline constexpr int Close = 2;
inline constexpr int Copy = 32799;
inline constexpr int SelectAll = 57642;
inline constexpr int Font = 57696;
inline constexpr int TitleRow = 32818;
inline constexpr int DifferencesOnly = 32820;
inline constexpr int Markers = 32823;
}  // namespace detail_cmd

class CViewDataBase : public QDialog {
  Q_OBJECT

 public:
  ~CViewDataBase() override;

  // Builds the grid (after the row-limit message when the pairs exceed EDITNUM).
  // False when memory ran out; the window then stays empty.
  bool Open();

  CGridCtrl& Grid() const { return *m_grid; }
  QAction* Action(int command) const { return m_actions.value(command); }
  int DataRows() const { return m_rows; }
  int DataColumns() const { return m_columns; }
  bool TitleFlag() const { return m_title; }
  bool DifferencesOnly() const { return m_differencesOnly; }
  const std::string& Before() const { return m_before; }
  const std::string& After() const { return m_after; }
  // 1 or 2.
  virtual int Pattern() const = 0;

  // The menu commands.
  void OnCommand(int command);
  void ExportToFile();
  // The font command: the font and the colour of the cells' text.
  void ChooseFontAndColour();

 protected:
  CViewDataBase(DetailContext context, QWidget* parent);
  void BuildMenu(const QString& titleRowText);

  // The grid's data rows for the pairs, before the EDITNUM limit.
  virtual int RowsFor(std::size_t pairs) const = 0;
  virtual int ColumnsFor() const = 0;
  virtual void BuildTitles() = 0;
  // Grid row row (from 1) as it stands, by m_layout: the rows are not stored but
  // made when shown or exported, so a window of any number of pairs opens at once.
  virtual void FillRow(int row, CGridModel::SourcedRow& out) const = 0;

  // Kept record index of file split with normalisation (normalise) or without,
  // in the file's column order; empty for -1 or a record not kept.
  std::vector<std::string> Items(const CDataFile& file, std::int32_t index, bool normalise) const;
  // The file's first record as titles (no normalisation, column order applied).
  // Column titles are names: the title row is chosen, or the files have headers.
  bool ShowsNames() const;
  // The program's own words (Shift-JIS) as the grid holds text: UTF-8 for UTF-8 data.
  std::string Own(const std::string& sjis) const;
  std::vector<std::string> Titles(const CDataFile& file) const;
  // File name and extension of a data file's path.
  static std::string NameOf(const CDataFile& file);

  void BuildAll();
  void RefreshChecks();
  // The layout of the rows as the window stands: its columns, markers and choice.
  DetailLayout Layout() const;

  DetailContext m_ctx;
  CGridCtrl* m_grid;
  QMap<int, QAction*> m_actions;
  bool m_title;
  bool m_differencesOnly;
  std::string m_before, m_after;
  bool m_allColumns = false;
  std::vector<std::int32_t> m_keys, m_compares;
  int m_rows = 0;         // R
  int m_columns = 0;      // C
  DetailLayout m_layout;  // Layout() as the rows were last asked for
};

// The message for a workbook that did not take the whole grid (empty when it did).
std::string LeftOutText(std::int64_t rows, std::int64_t columns);

}  // namespace tabulon
