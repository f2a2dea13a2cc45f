#pragma once
// The options dialog "オプション設定": the system and data-file options. It edits copies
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

// The options dialog's controls, by name (their resource numbers).
namespace option_ctl {
// System options.
inline constexpr int ViewerBuiltIn = 1107;
inline constexpr int ViewerAssociated = 1109;
inline constexpr int ViewerProgram = 1114;
inline constexpr int ViewerRows = 1100;
inline constexpr int ProgramPath = 1127;
inline constexpr int ChooseProgram = 1116;
inline constexpr int DetailPattern1 = 1110;
inline constexpr int DetailPattern2 = 1113;
inline constexpr int ScreenLines = 1106;
inline constexpr int DetailRows = 1105;
inline constexpr int BaseFolder = 1111;
inline constexpr int ChooseFolder = 1112;
inline constexpr int ListMode = 1074;
inline constexpr int JoinSeparator = 1076;
inline constexpr int ReadConditions = 1141;
inline constexpr int WriteConditions = 1142;
inline constexpr int OnMemory = 32793;
inline constexpr int ScreenSaverOff = 32786;
inline constexpr int LoadClear = 32794;
inline constexpr int DetailInformation = 32787;
inline constexpr int SaveMode = 32795;
inline constexpr int FileSave = 32796;
// Data file options.
inline constexpr int CaseSensitive = 1006;
inline constexpr int DropQuotes = 124;
inline constexpr int FullWidthCaseSensitive = 1007;
inline constexpr int LeadingBlanks = 1057;
inline constexpr int TrailingBlanks = 1056;
inline constexpr int LeadingZeros = 117;
inline constexpr int Dates = 1037;
// Our own option: a number no other control of the dialog has.
inline constexpr int WidthBlind = 1200;
inline constexpr int QuotedFields = 1201;
inline constexpr int HeaderRecord = 1202;
inline constexpr int CommentKind = 1124;
inline constexpr int NullKind = 1071;
}  // namespace option_ctl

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
