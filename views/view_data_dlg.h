#pragma once
// The difference detail windows: the record pairs read from the report shown in
// a grid, two rows a pair (pattern 1) or one row a pair (pattern 2), with the
// differing items marked, exported as text or a workbook.

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/app_options.h"
#include "core/pair_list.h"

class QAction;
class QLineEdit;

namespace tabulon {

class CDataFile;
class CDateConverter;
class CGridCtrl;
class IMessagePort;

// The modal questions a detail window asks; the desktop shows real dialogs,
// tests answer them.
class IDetailDialogs {
 public:
  virtual ~IDetailDialogs() = default;
  // Shows a dialog modally; true when it was accepted.
  virtual bool RunModal(QDialog& dialog) = 0;
  // A file to write and the entry chosen in the added format list; nullopt on Cancel.
  struct ExportChoice {
    QString path;
    int format = 0;
  };
  virtual std::optional<ExportChoice> ChooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                                       const QString& formatLabel, const QStringList& formats) = 0;
  // A colour, starting from current; invalid on Cancel.
  virtual QColor ChooseColour(const QColor& current, QWidget* parent);
};

// The marker dialog: the texts put before and after a differing item.
class CView2AddInf : public QDialog {
  Q_OBJECT

 public:
  CView2AddInf(const std::string& before, const std::string& after, QWidget* parent = nullptr);
  QLineEdit* BeforeEdit() const { return m_before; }
  QLineEdit* AfterEdit() const { return m_after; }
  // The edits' texts in Shift-JIS (characters it cannot carry become "?").
  std::string Before() const;
  std::string After() const;

 private:
  QLineEdit* m_before;
  QLineEdit* m_after;
};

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
  virtual void BuildRows() = 0;

  // Kept record index of file split with normalisation (normalise) or without,
  // in the file's column order; empty for -1 or a record not kept.
  std::vector<std::string> Items(const CDataFile& file, std::int32_t index, bool normalise) const;
  // The file's first record as titles (no normalisation, column order applied).
  std::vector<std::string> Titles(const CDataFile& file) const;
  // The 1-based item number of items; empty when there is none.
  static const std::string& ItemAt(const std::vector<std::string>& items, std::int32_t number);
  // File name and extension of a data file's path.
  static std::string NameOf(const CDataFile& file);

  void BuildAll();
  void RefreshChecks();

  DetailContext m_ctx;
  CGridCtrl* m_grid;
  QMap<int, QAction*> m_actions;
  bool m_title;
  bool m_differencesOnly;
  std::string m_before, m_after;
  bool m_allColumns = false;
  std::vector<std::int32_t> m_keys, m_compares;
  int m_rows = 0;     // R
  int m_columns = 0;  // C
};

// Pattern 1: base record and other record on two rows.
class CViewDataDlg : public CViewDataBase {
  Q_OBJECT

 public:
  CViewDataDlg(DetailContext context, QWidget* parent = nullptr);
  int Pattern() const override { return 1; }

 protected:
  int RowsFor(std::size_t pairs) const override;
  int ColumnsFor() const override;
  void BuildTitles() override;
  void BuildRows() override;

 private:
  void FillRow(int row, const CDataFile& file, std::int32_t index, const std::string& prefix);
  void MarkDifferences();
};

// Pattern 2: one row a pair, base and other values side by side.
class CViewDataDlg2 : public CViewDataBase {
  Q_OBJECT

 public:
  CViewDataDlg2(DetailContext context, QWidget* parent = nullptr);
  int Pattern() const override { return 2; }

 protected:
  int RowsFor(std::size_t pairs) const override;
  int ColumnsFor() const override;
  void BuildTitles() override;
  void BuildRows() override;
};

// The message for a workbook that did not take the whole grid (empty when it did).
std::string LeftOutText(std::int64_t rows, std::int64_t columns);

}  // namespace tabulon
