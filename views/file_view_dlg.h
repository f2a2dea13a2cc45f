#pragma once
// The content viewer of a loaded data file: its kept records in a grid, one
// record a row, one item a column, split as the file was split (no
// normalisation, no column order). One window at most per file; modeless.

#include <QDialog>

#include "core/ports.h"

namespace tabulon {

class CDataFile;
class CGridCtrl;
class IDetailDialogs;

class CFileViewDlg : public QDialog, public IContentViewer {
  Q_OBJECT

 public:
  // filenum: FILENUM (-1 = every kept record).
  CFileViewDlg(CDataFile& file, std::int32_t filenum, QWidget* parent = nullptr);
  ~CFileViewDlg() override;

  // IContentViewer: the main window ends the viewer (reload, release, exit).
  void Close() override;

  CGridCtrl& Grid() const { return *m_grid; }
  int DataRows() const { return m_rows; }

 private:
  CDataFile& m_file;
  CGridCtrl* m_grid;
  int m_rows = 0;
};

// Ends the viewer open for file, if any, and opens a new one over parent; with
// dialogs and messages, a long copy from it shows the progress window.
CFileViewDlg* OpenFileViewer(CDataFile& file, std::int32_t filenum, QWidget* parent, IDetailDialogs* dialogs = nullptr,
                             IMessagePort* messages = nullptr);

}  // namespace tabulon
