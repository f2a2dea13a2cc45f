#pragma once
// The grid of the content viewer and the difference detail windows: a table view
// over one CGridModel.

#include <QColor>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>

#include "views/grid_model.h"

class QLabel;

namespace tabulon {

class IDetailDialogs;
class IMessagePort;

class CGridCtrl : public QTableView {
  Q_OBJECT

 public:
  explicit CGridCtrl(QWidget* parent = nullptr);

  CGridModel& Model() { return *m_model; }
  const CGridModel& Model() const { return *m_model; }

  // Behaviour: whole-row selection; whether a click in the title row selects the
  // column; tips with a cell's full text when its column is too narrow.
  void SetListMode(bool on);
  void SetFixedRowSelection(bool on);
  void EnableTitleTips(bool on) { m_tips = on; }

  // Sizes in the grid's order; false when memory ran out.
  bool SetColumnCount(int columns);
  bool SetRowCount(int rows);
  void SetFixedRowCount(int rows);
  void SetFixedColumnCount(int columns);

  void SetItemText(int row, int column, std::string text) { m_model->SetText(row, column, std::move(text)); }
  const std::string& GetItemText(int row, int column) const { return m_model->Text(row, column); }
  void SetItemFgColour(int row, int column, QColor colour) { m_model->SetTextColour(row, column, colour); }
  void SetItemBkColour(int row, int column, QColor colour) { m_model->SetBackground(row, column, colour); }

  void SetGridFont(const QFont& font);
  QFont GridFont() const { return font(); }

  // Fits the column widths to the titles and data (a sample of the rows when
  // there are many) and the rows to the font.
  void AutoSize();
  // The selected cells as lines of tab-separated texts; going hears of the rows
  // done of all now and then, and a null text comes back once it says stop.
  QString SelectedText(const std::function<bool(std::int64_t, std::int64_t)>& going = {}) const;
  // Onto the clipboard. With the means for it (SetWaits), a long copy shows the
  // progress window, and one stopped there leaves the clipboard as it was.
  void CopySelection();
  void SetWaits(IDetailDialogs* dialogs, IMessagePort* messages) {
    m_dialogs = dialogs;
    m_messages = messages;
  }
  void SelectAllCells();
  void DeleteAllItems() { m_model->Clear(); }

  // The corner cell's text, as shown.
  QString CornerText() const;

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;

 private:
  // Row heights by the font.
  void FitRowHeights();
  CGridModel* m_model;
  QLabel* m_corner = nullptr;     // made after the model is set
  bool m_selectsColumns = false;  // a column title's click selects its column
  bool m_tips = true;
  IDetailDialogs* m_dialogs = nullptr;
  IMessagePort* m_messages = nullptr;
};

}  // namespace tabulon
