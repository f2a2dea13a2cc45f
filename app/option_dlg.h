#pragma once
// Dialog 129 "オプション設定": the system and data-file options. It edits copies
// and stores them into the option set only on OK.

#include <QDialog>
#include <QMap>

#include "app/dialog_port.h"
#include "core/app_options.h"
#include "core/ports.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tabulon {

class COptionDlg : public QDialog {
  Q_OBJECT

 public:
  // filesNamed: file A or B has a path (switching ONMEMORY then asks for a reload).
  COptionDlg(CAppOptions& options, bool filesNamed, IUiDialogs& dialogs, IMessagePort& messages,
             QWidget* parent = nullptr);

  // Controls by number, as the tests drive them.
  QAbstractButton* Button(int id) const { return m_buttons.value(id); }
  QComboBox* Combo(int id) const { return m_combos.value(id); }
  QLineEdit* Edit(int id) const { return m_edits.value(id); }

  void accept() override;

 private:
  int ViewerChoice() const;
  void ApplyViewerRule();

  CAppOptions& m_options;
  bool m_filesNamed;
  IUiDialogs& m_dialogs;
  IMessagePort& m_messages;
  QMap<int, QAbstractButton*> m_buttons;
  QMap<int, QComboBox*> m_combos;
  QMap<int, QLineEdit*> m_edits;
};

}  // namespace tabulon
