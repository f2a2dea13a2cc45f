#pragma once
// What the widget tests put in place of the settings store, the message boxes and
// the file dialogs, and the small helpers they share.
#include <QDialog>
#include <QObject>
#include <QTemporaryDir>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/dialog_port.h"
#include "app/drop_opt_dlg.h"
#include "app/main_frame.h"
#include "app/tabulon_app.h"
#include "core/codec.h"
#include "settings/reg_store.h"
#include "views/qt_text.h"

namespace tabulon::test {

class MapStore : public ISettingsBackend {
 public:
  std::map<std::string, StoredValue> values;
  std::optional<StoredValue> Get(const std::string& n) override {
    auto it = values.find(n);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool SetInt(const std::string& n, std::int32_t v) override {
    values[n] = {StoredValue::Kind::Text, std::to_string(v)};
    return true;
  }
  bool SetText(const std::string& n, const std::string& t) override {
    values[n] = {StoredValue::Kind::Text, t};
    return true;
  }
  bool SetBytes(const std::string& n, const std::string& b) override {
    values[n] = {StoredValue::Kind::Bytes, b};
    return true;
  }
  std::string DamagedKeptAs() const override { return damagedKeptAs; }
  std::string damagedKeptAs;
};

// Records every message (UTF-8) and answers questions from a queue, then a default.
class Messages : public IMessagePort {
 public:
  QStringList errors, infos, questions;
  QList<bool> answers;
  bool fallback = false;
  std::function<void()> onError;  // called as each error is shown
  void Error(const std::string& t) override {
    errors << FromSjis(t);
    if (onError) onError();
  }
  std::function<void()> onInformation;  // called as each information is shown
  void Information(const std::string& t) override {
    infos << FromSjis(t);
    if (onInformation) onInformation();
  }
  bool AskYesNo(const std::string& t) override {
    questions << FromSjis(t);
    return answers.isEmpty() ? fallback : answers.takeFirst();
  }
  int cancels = 0;  // questions with a Cancel button answered Cancel first
  Answer AskYesNoCancel(const std::string& t) override {
    if (cancels > 0) {
      --cancels;
      questions << FromSjis(t);
      return Answer::Cancel;
    }
    return AskYesNo(t) ? Answer::Yes : Answer::No;
  }
};

class Dialogs : public IUiDialogs {
 public:
  std::optional<ResultTarget> result;
  std::optional<ChosenDataFile> dataFile;
  std::optional<QString> openFile, saveFile;
  QList<int> dropPresets;  // the target each drop dialog opened with
  QList<int> dropAnswers;  // -1 Cancel, else the target chosen with OK
  std::optional<ResultTarget> ChooseResultFile() override { return result; }
  std::optional<ChosenDataFile> ChooseDataFile(const QString&, const QString&, const QString&, int, int) override {
    return dataFile;
  }
  QString lastDir;  // where the last open dialog started
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString& dir) override {
    lastDir = dir;
    return openFile;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&) override { return saveFile; }
  // Drives a modal dialog as the user would (its accept() or reject()); Cancel when unset.
  std::function<void(QDialog&)> modal;
  std::optional<QString> folder;
  QList<QUrl> opened;
  bool openSucceeds = true;
  bool OpenUrl(const QUrl& url) override {
    opened << url;
    return openSucceeds;
  }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override { return folder; }
  std::optional<ExportChoice> exportChoice;
  std::optional<ExportChoice> ChooseExportFile(QWidget*, const QString&, const QString&, const QString&,
                                               const QStringList&) override {
    return exportChoice;
  }
  std::optional<QColor> colour;  // what the colour chooser answers; none: Cancel
  QColor ChooseColour(const QColor&, QWidget*) override { return colour.value_or(QColor()); }
  bool RunModal(QDialog& dialog) override {
    if (modal) modal(dialog);
    return dialog.result() == QDialog::Accepted;
  }
  bool RunDropDialog(DropOptDlg& dialog) override {
    dropPresets << dialog.target;
    const int answer = dropAnswers.isEmpty() ? dialog.target : dropAnswers.takeFirst();
    if (answer < 0) return false;
    dialog.target = answer;
    return true;
  }
};

inline QString Masked(QString text) {
  return text.replace(QRegularExpression(QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")),
                      QStringLiteral("<T>"));
}

inline void Write(const QString& path, const std::string& utf8) {
  std::ofstream(path.toStdString(), std::ios::binary) << Sjis(utf8);
}

inline void Screenshot(QWidget* w, const QString& name) {
  const QByteArray dir = qgetenv("TABULON_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The program as a test meets it: fresh settings, ports that record, a main window.
class FrameFixture : public QObject {
 protected:
  QTemporaryDir tmp;
  MapStore store;
  Messages messages;
  Dialogs dialogs;
  std::unique_ptr<CTabulonApp> app;
  CMainFrame* frame = nullptr;

  QString Path(const QString& name) const { return tmp.filePath(name); }
  // Writes a.csv and b.csv (Shift-JIS) and drops them on the window as A and B.
  void LoadPair(const std::string& a, const std::string& b) {
    Write(Path("a.csv"), a);
    Write(Path("b.csv"), b);
    dialogs.dropAnswers = {DropOptDlg::kFileA, DropOptDlg::kFileB};
    frame->DropFiles({Path("a.csv"), Path("b.csv")});
  }
  // The same with a.csv in UTF-8 as given, b.csv in UTF-8 too or in Shift-JIS.
  void LoadPairUtf8(const std::string& a, const std::string& b, bool bInUtf8 = true) {
    std::ofstream(Path("a.csv").toStdString(), std::ios::binary) << a;
    std::ofstream(Path("b.csv").toStdString(), std::ios::binary) << (bInUtf8 ? b : Sjis(b));
    dialogs.dropAnswers = {DropOptDlg::kFileA, DropOptDlg::kFileB};
    frame->DropFiles({Path("a.csv"), Path("b.csv")});
  }
  // A new program over empty settings; false when its window could not be made.
  bool StartProgram() {
    store.values.clear();
    messages = Messages();
    dialogs = Dialogs();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    if (!app->InitInstance({}, QRect(0, 0, 1280, 900))) return false;
    frame = app->Frame();
    return true;
  }
  void EndProgram() {
    frame->close();
    app->ExitInstance();
    app.reset();
  }
};

}  // namespace tabulon::test
