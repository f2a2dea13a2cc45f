#pragma once
// The main window as the window tests meet it: the program started over empty
// settings with recording ports, and what those tests ask of the window. The
// windows run offscreen, driven through their own controls; message boxes and
// file dialogs are answered through the ports, never shown.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <signal.h>
#include <QSignalSpy>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QStatusBar>
#include <QUrl>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <functional>
#include <sstream>

#include "app/dialog_bar.h"
#include "app/elided_label.h"
#include "app/dir_search_dlg.h"
#include "app/drop_edit.h"
#include "app/about_dlg.h"
#include "app/command_ids.h"
#include "app/sys_info.h"
#include "app/drop_opt_dlg.h"
#include "app/main_frame.h"
#include "app/ctl_write_opt.h"
#include "app/expent_dlg.h"
#include "app/dialog_port.h"
#include "app/msg_dlg.h"
#include "app/qt_messages.h"
#include "app/option_dlg.h"
#include "app/pos_set_dlg.h"
#include "app/seq_set.h"
#include "app/tabulon_app.h"
#include "app/translations.h"
#include "core/codec.h"
#include "settings/reg_store.h"
#include "views/qt_text.h"
#include "views/find_dialog.h"
#include "views/result_view.h"
#include "widget_fakes.h"

namespace tabulon::test {

class MainWindowFixture : public FrameFixture {
 protected:
  QString ViewText() {
    frame->View()->FlushPending();
    return frame->View()->toPlainText();
  }
  void Click(int id) { frame->Bar()->Button(id)->click(); }

  // What tabulon-cli reports for args (it must report something: exit 1), as the
  // view shows it.
  QString CliReport(const QStringList& args) {
    QProcess cli;
    cli.start(QStringLiteral(TABULON_CLI), args);
    if (!cli.waitForFinished(30000) || cli.exitCode() != 1) return QStringLiteral("tabulon-cli failed");
    const QByteArray bytes = cli.readAllStandardOutput();
    QString report = FromSjis(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return report;
  }
  QStringList Entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  QList<int> SelectedRows(QListWidget* list) {
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) out << i;
    return out;
  }
  void SelectRows(QListWidget* list, QList<int> rows) {
    list->clearSelection();
    for (int r : rows) list->item(r)->setSelected(true);
  }

  // For each test's init and cleanup.
  bool SetUpWindow() {
    if (!StartProgram()) return false;
    // The bar layout is kept between runs; every test starts with the dialog bar shown.
    if (frame->findChild<QDockWidget*>()->isHidden()) frame->RunCommand(cmd::DialogBar);
    return true;
  }
  void TearDownWindow() {
    messages.answers.clear();
    messages.fallback = false;  // a modified result is discarded, not saved
    EndProgram();
  }
};

}  // namespace tabulon::test

// A window test's main: the window layout goes to a test folder.
#define TABULON_WINDOW_TEST_MAIN(TestClass)   \
  int main(int argc, char** argv) {           \
    QStandardPaths::setTestModeEnabled(true); \
    QApplication application(argc, argv);     \
    TestClass test;                           \
    return QTest::qExec(&test, argc, argv);   \
  }
