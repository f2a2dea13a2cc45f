/*
 * Shows a data file's kept records in a grid window. The constructor gives the grid a row source
 * that splits a record when its row is asked for, then sizes the grid and writes the titles.
 * OpenFileViewer ends the file's earlier viewer before registering the new one, and the destructor
 * clears that registration. The file is held by reference, so it must outlive the window.
 */
#include "views/file_view_dlg.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/codec.h"
#include "core/data_file.h"
#include "core/sjis_text.h"
#include "core/str_format.h"
#include "views/grid_ctrl.h"
#include "views/qt_text.h"

namespace tabulon {

CFileViewDlg::CFileViewDlg(CDataFile& file, std::int32_t filenum, QWidget* parent)
    : QDialog(parent), m_file(file), m_grid(new CGridCtrl(this)) {
  setWindowIcon(QApplication::windowIcon());
  setWindowTitle(QStringLiteral("ファイル内容照会（１００件のみ）"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_grid);
  m_grid->SetListMode(true);
  m_grid->SetFixedRowSelection(true);
  m_grid->EnableTitleTips(true);
  m_grid->Model().SetDefaultBackground(QColor(255, 255, 224));

  // A header gives the column titles; the rows keep their record numbers.
  const int first = file.header && file.KeptCount() > 0 ? 1 : 0;
  // With a header and 5 kept records, 4 remain, so a filenum of 100 gives 4 rows.
  const std::int64_t kept = static_cast<std::int64_t>(file.KeptCount()) - first;
  // -1 shows every kept record; other negative values show none.
  const std::int64_t rows = filenum == -1 ? kept : std::clamp<std::int64_t>(filenum, 0, kept);
  // Leaves room for the title row added as m_rows + 1.
  m_rows = static_cast<int>(std::min<std::int64_t>(rows, INT32_MAX - 1));
  const int columns = std::max(0, file.columnCount);
  // Records are split when a row is shown, so a file of millions opens at once.
  const CDataFile* shown = &file;
  // Grid row 0 holds the titles: with a header, row 1 is record 2, read from Kept(1); without one,
  // it is record 1, from Kept(0).
  m_grid->Model().SetRowSource([shown, columns, first](int row, CGridModel::SourcedRow& out) {
    std::vector<std::string>& cells = out.cells;
    const int record = row + first;
    std::vector<std::string> fields = shown->SplitRecord(shown->Kept(static_cast<std::size_t>(record - 1)), columns);
    cells.reserve(fields.size() + 1);
    cells.push_back(StrFormat("%d", record));
    for (std::string& f : fields) cells.push_back(std::move(f));
  });
  // If either size is refused, no titles are written and DataRows() gives 0.
  if (!m_grid->SetColumnCount(columns + 1) || !m_grid->SetRowCount(m_rows + 1)) {
    m_rows = 0;
  } else {
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const bool utf8 = file.encoding == TextEncoding::Utf8;
    m_grid->Model().SetUtf8(utf8);
    // Matches the encoding set on the model; with two names, column 3 is titled 項目.3.
    const std::string item = utf8 ? std::string("項目.") : Sjis("項目.");
    const std::vector<std::string> names = file.ColumnNames();
    for (int c = 1; c <= columns; ++c)
      m_grid->SetItemText(
          0, c,
          c <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(c - 1)] : item + StrFormat("%d", c));
    m_grid->Model().ClearModified();
    m_grid->AutoSize();
  }
  setWindowTitle(FromSjis(StrFormatS(Sjis("ファイル(%s)内容照会"), NameForDisplay(file.path).c_str())));
  resize(640, 400);
}

CFileViewDlg::~CFileViewDlg() {
  // Only the registered viewer may clear the entry, or a successor's would be lost.
  if (m_file.viewer == this) {
    m_file.viewer = nullptr;
    m_file.viewerOpen = false;
  }
}

// Needs a viewer made with new; callers must not use it afterwards.
void CFileViewDlg::Close() { delete this; }

CFileViewDlg* OpenFileViewer(CDataFile& file, std::int32_t filenum, QWidget* parent, IDetailDialogs* dialogs,
                             IMessagePort* messages) {
  file.CloseViewer();
  auto* viewer = new CFileViewDlg(file, filenum, parent);
  viewer->Grid().SetWaits(dialogs, messages);
  file.viewer = viewer;
  file.viewerOpen = true;
  viewer->show();
  return viewer;
}

}  // namespace tabulon
