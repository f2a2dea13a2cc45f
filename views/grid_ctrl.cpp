#include "views/grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>
#include <QItemSelection>
#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <vector>

#include "views/long_wait.h"
#include "views/qt_text.h"

namespace tabulon {

namespace {
// Auto-sizing measures at most this many data rows.
constexpr int kSizingSample = 1000;
constexpr int kCellPadding = 8;
}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_model(new CGridModel(this)) {
  setModel(m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setSortingEnabled(false);
  setWordWrap(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The corner shows cell (0, 0); the toolkit's corner button has no text.
  setCornerButtonEnabled(false);
  m_corner = new QLabel(this);
  m_corner->setIndent(3);
  m_corner->setAutoFillBackground(false);
  m_corner->hide();
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateGeometries(); });
  connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { updateGeometries(); });
  FitRowHeights();
}

void CGridCtrl::FitRowHeights() {
  // Set while there are no rows yet, where it can be: a header tells every row
  // it resized when its default size changes, a million signals for a large file.
  const QFontMetrics metrics(font());
  if (verticalHeader()->minimumSectionSize() != metrics.height() / 2)
    verticalHeader()->setMinimumSectionSize(metrics.height() / 2);
  if (verticalHeader()->defaultSectionSize() != metrics.height() + 6)
    verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
}

void CGridCtrl::SetListMode(bool on) {
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CGridCtrl::SetFixedRowSelection(bool on) {
  horizontalHeader()->setSectionsClickable(on);
  if (!on || m_selectsColumns) return;
  m_selectsColumns = true;
  // A click on a column title selects that column, rows or not: the table's own
  // handling selects nothing while whole rows are the unit of selection.
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
    if (selectionBehavior() != QAbstractItemView::SelectRows || m_model->rowCount() == 0) return;
    const QItemSelection column(m_model->index(0, section), m_model->index(m_model->rowCount() - 1, section));
    selectionModel()->setCurrentIndex(m_model->index(0, section), QItemSelectionModel::NoUpdate);
    selectionModel()->select(column, QItemSelectionModel::ClearAndSelect);
  });
}

bool CGridCtrl::SetColumnCount(int columns) { return m_model->SetSize(m_model->Rows(), columns); }
bool CGridCtrl::SetRowCount(int rows) { return m_model->SetSize(rows, m_model->Columns()); }
void CGridCtrl::SetFixedRowCount(int rows) {
  m_model->SetFixed(rows, m_model->FixedColumns());
  horizontalHeader()->setVisible(m_model->FixedRows() > 0);
}

void CGridCtrl::SetFixedColumnCount(int columns) {
  m_model->SetFixed(m_model->FixedRows(), columns);
  verticalHeader()->setVisible(m_model->FixedColumns() > 0);
}

void CGridCtrl::SetGridFont(const QFont& font) {
  setFont(font);
  horizontalHeader()->setFont(font);
  verticalHeader()->setFont(font);
  m_corner->setFont(font);
  AutoSize();
}

void CGridCtrl::AutoSize() {
  const QFontMetrics metrics(font());
  const CGridModel& m = *m_model;
  const int firstData = m.FixedRows();
  const int lastSampled = std::min(m.Rows(), firstData + kSizingSample);
  FitRowHeights();
  // Row by row, so that a row source splits each sampled record once.
  std::vector<int> widths(static_cast<std::size_t>(std::max(0, m.Columns())), 0);
  auto measure = [&](int r) {
    for (int c = 0; c < m.Columns(); ++c) {
      const std::string& text = m.Text(r, c);
      if (!text.empty())
        widths[static_cast<std::size_t>(c)] =
            std::max(widths[static_cast<std::size_t>(c)], metrics.horizontalAdvance(FromSjis(text)));
    }
  };
  for (int r = 0; r < m.FixedRows(); ++r) measure(r);
  for (int r = firstData; r < lastSampled; ++r) measure(r);
  for (int c = m.FixedColumns(); c < m.Columns(); ++c)
    horizontalHeader()->resizeSection(c - m.FixedColumns(),
                                      std::max(widths[static_cast<std::size_t>(c)] + kCellPadding * 2, 24));
  // The row-title column fits its sampled titles and the corner text.
  int titles = m.FixedColumns() > 0 && !widths.empty() ? widths[0] : 0;
  if (!CornerText().isEmpty()) titles = std::max(titles, metrics.horizontalAdvance(CornerText()));
  verticalHeader()->setMinimumWidth(titles > 0 ? titles + kCellPadding * 2 : 0);
  updateGeometries();
}

QString CGridCtrl::SelectedText(const std::function<bool(std::int64_t, std::int64_t)>& going) const {
  // From the selection's ranges, not its list of cells: all of a million-row grid
  // is one range, while its cell list alone took hundreds of megabytes and seconds.
  struct Box {
    int top, bottom, left, right;
  };
  std::vector<Box> ranges;
  Box all{INT_MAX, -1, INT_MAX, -1};
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (!range.isValid() || range.model() != m_model) continue;
    ranges.push_back({range.top(), range.bottom(), range.left(), range.right()});
    all = {std::min(all.top, range.top()), std::max(all.bottom, range.bottom()), std::min(all.left, range.left()),
           std::max(all.right, range.right())};
  }
  if (ranges.empty()) return {};
  const std::size_t width = static_cast<std::size_t>(all.right - all.left + 1);
  const std::size_t height = static_cast<std::size_t>(all.bottom - all.top + 1);
  // Ranges may leave holes in the box they span; a cell in a hole is empty.
  std::vector<bool> selected;
  if (ranges.size() > 1) {
    selected.assign(width * height, false);
    for (const Box& b : ranges)
      for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c)
          selected[static_cast<std::size_t>(r - all.top) * width + static_cast<std::size_t>(c - all.left)] = true;
  }
  // Gathered as bytes and turned into text a stretch at a time, as the cells are
  // shown: tabs and line feeds end any character, so the stretches read as the
  // cells would one by one.
  constexpr std::size_t kStretch = 1u << 20;
  QString text;
  std::string stretch;
  const auto flush = [&] {
    text.append(m_model->Shown(stretch));
    stretch.clear();
  };
  for (int r = all.top; r <= all.bottom; ++r) {
    const std::size_t row = static_cast<std::size_t>(r - all.top) * width;
    for (int c = all.left; c <= all.right; ++c) {
      if (c > all.left) stretch += '\t';
      if (selected.empty() || selected[row + static_cast<std::size_t>(c - all.left)])
        stretch += m_model->Text(r + m_model->FixedRows(), c + m_model->FixedColumns());
    }
    stretch += '\n';
    if (stretch.size() >= kStretch) {
      flush();
      if (going && !going(r - all.top + 1, static_cast<std::int64_t>(height))) return {};
    }
  }
  flush();
  return text;
}

void CGridCtrl::CopySelection() {
  QString text;
  if (m_dialogs && m_messages) {
    CLongWait wait(window(), *m_dialogs, *m_messages, ToSjisLossy(window()->windowTitle()), std::string(),
                   Sjis("コピー"), false);
    text = SelectedText([&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
    if (wait.Stopped()) return;
  } else {
    text = SelectedText();
  }
  QApplication::clipboard()->setText(text);
}

void CGridCtrl::SelectAllCells() { selectAll(); }

QString CGridCtrl::CornerText() const {
  if (m_model->FixedRows() == 0 || m_model->FixedColumns() == 0) return {};
  return FromSjis(m_model->Text(0, 0));
}

bool CGridCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (m_tips && index.isValid()) {
      const QString text = m_model->data(index, Qt::DisplayRole).toString();
      const int needed = QFontMetrics(font()).horizontalAdvance(text) + kCellPadding;
      if (needed > columnWidth(index.column())) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QTableView::viewportEvent(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAllCells();
    return;
  }
  QTableView::keyPressEvent(event);
}

void CGridCtrl::updateGeometries() {
  QTableView::updateGeometries();
  if (!m_corner) return;
  const QString text = CornerText();
  const bool show = !text.isEmpty() && !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
  if (show) {
    m_corner->setText(text);
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    m_corner->setToolTip(text);
    m_corner->raise();
  }
  m_corner->setVisible(show);
}

}  // namespace tabulon
