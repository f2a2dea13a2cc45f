#pragma once
// What the desktop benchmarks put in place of the settings store and the file
// dialogs: nothing is stored, the result file is fixed, modal dialogs are driven
// by a callback and answered with Cancel.
#include <QDialog>
#include <functional>
#include <string>

#include "app/dialog_port.h"
#include "settings/reg_store.h"

namespace tabulon::bench {

class NoStore : public ISettingsBackend {
 public:
  std::optional<StoredValue> Get(const std::string&) override { return std::nullopt; }
  bool SetInt(const std::string&, std::int32_t) override { return true; }
  bool SetText(const std::string&, const std::string&) override { return true; }
  bool SetBytes(const std::string&, const std::string&) override { return true; }
};

class BenchDialogs : public IUiDialogs {
 public:
  std::string result;                   // the result file; none when empty
  QString open;                         // the file chosen to open; none when empty
  QString data;                         // the data file chosen; none when empty
  std::function<void(QDialog&)> modal;  // runs while a modal dialog is "open"
  std::optional<ResultTarget> ChooseResultFile() override {
    if (result.empty()) return std::nullopt;
    return ResultTarget{result};
  }
  std::optional<ChosenDataFile> ChooseDataFile(const QString&, const QString&, const QString&, int kind,
                                               int code) override {
    if (data.isEmpty()) return std::nullopt;
    return ChosenDataFile{data, kind, code};
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString&) override {
    if (open.isEmpty()) return std::nullopt;
    return open;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  bool RunDropDialog(DropOptDlg&) override { return true; }
  bool RunModal(QDialog& dialog) override {
    if (modal) modal(dialog);
    return false;
  }
  bool OpenUrl(const QUrl&) override { return false; }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<ExportChoice> ChooseExportFile(QWidget*, const QString&, const QString&, const QString&,
                                               const QStringList&) override {
    return std::nullopt;
  }
};

}  // namespace tabulon::bench
