#pragma once
// The dialog "マッチング条件の書き込みオプション": which groups of settings a
// condition file gets, the automatic run it asks for, and its name.

#include <QDialog>
#include <QMap>

#include "app/dialog_port.h"
#include "core/ports.h"
#include "settings/ctrl_file.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tabulon {

class CCtlWriteOpt : public QDialog {
  Q_OBJECT

 public:
  // haveFiles: files A and B are both named; haveDirectories: both directory
  // comparison folders are. Without them their groups cannot be chosen. baseDir
  // is where "参照" starts.
  CCtlWriteOpt(bool haveFiles, bool haveDirectories, const QString& baseDir, IUiDialogs& dialogs,
               IMessagePort& messages, QWidget* parent = nullptr);

  // The choices, valid after OK.
  WriteGroups groups;
  int autoRun = 0;     // AUTOEXEC
  int runKind = 0;     // ADIREXEC
  int extraction = 0;  // AMATCH
  QString fileName;

  // Controls by number: check boxes 1140, 1128-1131; radio buttons 1133-1136,
  // 1040 and 1042.
  QCheckBox* Group(int id) const { return m_groups.value(id); }
  QRadioButton* Radio(int id) const { return m_radios.value(id); }
  QLineEdit* NameEdit() const { return m_name; }
  QPushButton* BrowseButton() const { return m_browse; }

  void accept() override;

 private:
  void EnableRunChoices(bool on);

  bool m_haveFiles, m_haveDirectories;
  QString m_baseDir;
  IUiDialogs& m_dialogs;
  IMessagePort& m_messages;
  QMap<int, QCheckBox*> m_groups;
  QMap<int, QRadioButton*> m_radios;
  QLineEdit* m_name;
  QPushButton* m_browse;
};

}  // namespace tabulon
