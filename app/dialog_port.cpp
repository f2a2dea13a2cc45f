/*
 * Runs the program's modal file and folder questions on Qt's own file dialog and turns the answers
 * into plain values. Each file or folder question builds a QFileDialog on the stack, readies it
 * with PrepareFileDialog, sets its modes and filter, and runs it through Chosen, where cancelling
 * becomes nullopt. Extra questions, such as a data file's format and encoding, are combo boxes put
 * into that dialog's grid and read back as list indexes. They must be added after
 * PrepareFileDialog, which switches to the widget-based dialog that has such a grid. The remaining
 * functions run dialogs built elsewhere, hand addresses to the desktop, or create the progress
 * window.
 */
#include "app/dialog_port.h"

#include <QDesktopServices>
#include <QUrl>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QTreeView>
#include <QMimeDatabase>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "app/dialog_parts.h"
#include "app/drop_opt_dlg.h"
#include "app/msg_dlg.h"
#include "views/qt_text.h"

namespace tabulon {

namespace {

// A labelled list below the toolkit's own file dialog (its layout is a grid).
QComboBox* AddFormatList(QFileDialog& dialog, const QString& label, const QStringList& entries) {
  auto* list = new QComboBox(&dialog);
  list->addItems(entries);
  // A layout that is not a grid leaves the list unplaced and unlabelled. The list still exists as
  // the dialog's child, so callers can set and read its index either way.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // rowCount() is the first row below those in use, so repeated calls stack downwards: with rows
    // 0 to 3 taken, the first list goes to row 4 and the next to row 5.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label, &dialog), row, 0);
    grid->addWidget(list, row, 1);
  }
  return list;
}

}  // namespace

QString TextFileFilter() {
  // Qt splits filters at ";;" and takes the patterns from the last parentheses, separated by
  // spaces; the earlier parentheses are only display text. The second filter uses * rather than
  // *.* so that names without a dot are listed too.
  return QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt;*.csv;*.dat) (*.txt *.csv *.dat);;全てのﾌｧｲﾙ(*.*) (*)");
}

QString StartFolder(const std::string& dir) {
  const QString folder = FromNative(dir);
  // A DIR that names a regular file or a folder that no longer exists is treated like an empty
  // one, and the current folder is used.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QDir(folder).absolutePath();
  return QDir::currentPath();
}

namespace {

// File types and icons from the name alone: the toolkit's own provider reads a
// file's first bytes to tell its type, and a read of /proc/kmsg never returns.
class CNameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    // Folders are settled first, as their names say nothing about a MIME type: a folder called
    // "a.txt" must not be shown as a text file.
    if (info.isDir()) return QFileIconProvider::icon(IconType::Folder);
    // MatchExtension keeps the look-up to the name; the default match mode may open the file to
    // inspect its contents.
    const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // An icon theme without an icon for this type gives the plain file icon instead of an empty
    // one.
    return QIcon::fromTheme(mime.iconName(), QFileIconProvider::icon(IconType::File));
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("フォルダー");
    const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // An extension the MIME database does not know yields its default type, which is shown as a
    // plain "ファイル" rather than by that type's description.
    return mime.isDefault() ? QStringLiteral("ファイル") : mime.comment();
  }

 private:
  QMimeDatabase m_mimes;
};

// Runs a file dialog; its first chosen name, none when cancelled.
std::optional<QString> Chosen(QFileDialog& dialog) {
  // exec() blocks until the dialog closes. The list is checked as well, because first() must not
  // be called on an empty one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
  // The dialog does not take ownership of its icon provider, so the provider must outlive every
  // dialog that uses it. A static is built on the first call and shared by all of them.
  static CNameOnlyIconProvider provider;
  // A platform dialog would ignore the icon provider and offer neither the tree view looked up
  // below nor the grid that AddFormatList extends.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&provider);
  // Room for the name, size, type and date columns; the type (a file kind's name)
  // takes what it needs and the name the rest.
  dialog.resize(std::max(dialog.width(), 820), std::max(dialog.height(), 480));
  // "treeView" is the object name Qt gives its detail list. If no such child is found, the columns
  // keep their default widths and the dialog still works.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    // The last column would otherwise take the spare width that is meant for the name in column 0.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

std::optional<ResultTarget> CQtDialogs::ChooseResultFile() {
  // m_dir is read at each call, so a change to the string it points to moves the next dialog. A
  // null pointer counts as an empty DIR and starts in the current folder.
  const QString dir = StartFolder(m_dir ? *m_dir : std::string());
  QFileDialog dialog(m_parent, QStringLiteral("抽出結果保存ファイル選択"), dir, TextFileFilter());
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const std::optional<QString> path = Chosen(dialog);
  if (!path) return std::nullopt;
  return ResultTarget{ToNative(*path)};
}

std::optional<ChosenDataFile> CQtDialogs::ChooseDataFile(const QString& title, const QString& initialPath,
                                                         const QString& initialDir, int kind, int code) {
  // The toolkit's own file dialog, with the labelled format list added below it.
  QFileDialog dialog(m_parent, title, initialDir, TextFileFilter());
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // An absolute initialPath also moves the dialog to that file's folder, so it takes precedence
  // over initialDir.
  if (!initialPath.isEmpty()) dialog.selectFile(initialPath);
  QComboBox* list = AddFormatList(dialog, QStringLiteral("ファイル形式"), FileKindLabels());
  // kind is the index in FileKindLabels(), with 0 to 3 accepted; a value such as -1 or 4 selects
  // the first entry.
  list->setCurrentIndex(kind >= 0 && kind < 4 ? kind : 0);
  QComboBox* encodings =
      AddFormatList(dialog, QStringLiteral("文字コード"),
                    {QStringLiteral("自動判定"), QStringLiteral("Shift-JIS"), QStringLiteral("UTF-8")});
  // The order of the three entries is the meaning of code: index 1 must stay Shift-JIS and index 2
  // UTF-8, since the index itself is returned.
  encodings->setCurrentIndex(code >= 0 && code < 3 ? code : 0);
  // The format list takes the keyboard once the dialog is on screen.
  QTimer::singleShot(0, list, [list] { list->setFocus(); });
  const std::optional<QString> path = Chosen(dialog);
  if (!path) return std::nullopt;
  // The lists are children of the dialog, so their indexes must be read before it goes out of
  // scope.
  return ChosenDataFile{*path, list->currentIndex(), encodings->currentIndex()};
}

// A null parent falls back to the main dialogs' parent, and the dialog starts in the current
// folder rather than in DIR. The chosen format comes back as an index into formats, so the caller
// must keep that list's order.
std::optional<IDetailDialogs::ExportChoice> CQtDialogs::ChooseExportFile(QWidget* parent, const QString& title,
                                                                         const QString& filter,
                                                                         const QString& formatLabel,
                                                                         const QStringList& formats) {
  // The name is taken as typed: no extension is added for the format.
  QFileDialog dialog(parent ? parent : m_parent, title, QDir::currentPath(), filter);
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QComboBox* list = AddFormatList(dialog, formatLabel, formats);
  const std::optional<QString> path = Chosen(dialog);
  if (!path) return std::nullopt;
  return ExportChoice{*path, list->currentIndex()};
}

std::optional<QString> CQtDialogs::ChooseOpenFile(const QString& title, const QString& filter, const QString& dir) {
  QFileDialog dialog(m_parent, title, dir, filter);
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return Chosen(dialog);
}

std::optional<QString> CQtDialogs::ChooseSaveFile(const QString& title, const QString& filter,
                                                  const QString& initialPath) {
  QFileDialog dialog(m_parent, title, QString(), filter);
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Only a given path sets the folder here. It is passed to selectFile afterwards, so that its
  // name is already filled in when the dialog opens.
  if (!initialPath.isEmpty()) {
    dialog.setDirectory(QFileInfo(initialPath).absolutePath());
    dialog.selectFile(initialPath);
  }
  return Chosen(dialog);
}

// exec() is DropOptDlg's own version, which copies the dialog's public members into its controls
// before showing it.
bool CQtDialogs::RunDropDialog(DropOptDlg& dialog) { return dialog.exec() == QDialog::Accepted; }

std::optional<QString> CQtDialogs::ChooseFolder(const QString& title, const QString& dir) {
  QFileDialog dialog(m_parent, title, dir);
  PrepareFileDialog(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return Chosen(dialog);
}

std::optional<QString> ChooseFolder(IUiDialogs& dialogs, const QString& title, const QString& folder) {
  // The two-argument arg() replaces both markers in one pass. Chained calls would also replace a
  // "%2" that happened to be part of the title.
  const QString heading = folder.isEmpty() ? title : QStringLiteral("%1 【現在のﾌｫﾙﾀﾞ=%2】").arg(title, folder);
  return dialogs.ChooseFolder(heading, folder);
}

bool CQtDialogs::RunModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

bool CQtDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace tabulon

namespace tabulon {

// The caller owns the returned window and ends it by dropping the pointer.
std::unique_ptr<IProgressPort> IUiDialogs::MakeProgress(QWidget* owner, IMessagePort& messages) {
  return std::make_unique<CMsgDlg>(owner, messages);
}

}  // namespace tabulon
