#pragma once
// The modal questions of the main window that are not message boxes: file choices
// and the drop dialog. The desktop shows real dialogs; tests answer them.

#include <QString>
#include <optional>

#include "core/ports.h"
#include "views/detail_dialogs.h"

class QDialog;
class QUrl;
class QWidget;

class QFileDialog;

namespace tabulon {

class DropOptDlg;

struct ChosenDataFile {
  QString path;
  int kind = 0;
  int code = 0;  // CODE1 / CODE2: 0 found from the file, 1 Shift-JIS, 2 UTF-8
};

class IUiDialogs : public IResultFileChooser, public IDetailDialogs {
 public:
  // A data file, its format ("ファイル形式") and its encoding ("文字コード"); nullopt on Cancel.
  virtual std::optional<ChosenDataFile> ChooseDataFile(const QString& title, const QString& initialPath,
                                                       const QString& initialDir, int kind, int code) = 0;
  virtual std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter, const QString& dir) = 0;
  virtual std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                                const QString& initialPath) = 0;
  // Shows the drop dialog modally; true for OK.
  virtual bool RunDropDialog(DropOptDlg& dialog) = 0;
  // A folder, starting in dir; nullopt on Cancel.
  virtual std::optional<QString> ChooseFolder(const QString& title, const QString& dir) = 0;
  // Opens a file or address with the desktop's program for it; false on failure.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // The program's progress window (the one a run shows).
  std::unique_ptr<IProgressPort> MakeProgress(QWidget* owner, IMessagePort& messages) override;
};

// The real dialogs, over parent. The result file is chosen in the folder DIR names.
class CQtDialogs : public IUiDialogs {
 public:
  CQtDialogs(QWidget* parent, const std::string* dir) : m_parent(parent), m_dir(dir) {}
  void SetParent(QWidget* parent) { m_parent = parent; }
  std::optional<ResultTarget> ChooseResultFile() override;
  std::optional<ChosenDataFile> ChooseDataFile(const QString& title, const QString& initialPath,
                                               const QString& initialDir, int kind, int code) override;
  std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter, const QString& dir) override;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
  bool RunDropDialog(DropOptDlg& dialog) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& dir) override;
  bool RunModal(QDialog& dialog) override;
  std::optional<ExportChoice> ChooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                               const QString& formatLabel, const QStringList& formats) override;
  bool OpenUrl(const QUrl& url) override;

 private:
  QWidget* m_parent;
  const std::string* m_dir;
};

// The folder chooser: its heading is the title, or "%s 【現在のﾌｫﾙﾀﾞ=%s】" with
// the folder it starts in; nullopt on Cancel.
std::optional<QString> ChooseFolder(IUiDialogs& dialogs, const QString& title, const QString& folder);

// Where a file dialog starts: the folder DIR names when it exists, else the
// current folder (the Windows default ".\" names none here).
QString StartFolder(const std::string& dir);
// Readies one of the program's file dialogs: the toolkit's own dialog, file types
// told from names alone (never by reading a file, which may block), room for its
// columns.
void PrepareFileDialog(QFileDialog& dialog);

// The filter of every text file dialog.
QString TextFileFilter();

}  // namespace tabulon
