#pragma once
// The dialog "ディレクトリ比較": two folders, a file-name pattern and a format,
// the option copies of a directory run, and the two run buttons. The folders,
// pattern and format stay between openings; the option copies are filled from
// the option set at each opening and written back when a run starts.

#include <QDialog>
#include <QMap>
#include <functional>

#include "app/dialog_port.h"
#include "core/app_options.h"
#include "core/ports.h"
#include "core/dir_compare.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tabulon {

class CDropEdit;

// The directory dialog's controls, by name (their resource numbers).
namespace dir_ctl {
inline constexpr int ChooseFolderA = 1118;
inline constexpr int ChooseFolderB = 1120;
inline constexpr int Simple = 1087;
inline constexpr int Information = 116;
inline constexpr int ShowDifferences = 1092;
inline constexpr int LineOutput = 1090;
inline constexpr int ShowMissing = 1089;
inline constexpr int Exceptions = 1080;
inline constexpr int ExtractDifferences = 1040;
inline constexpr int ExtractAgreements = 1042;
inline constexpr int OnMemory = 32793;
inline constexpr int ResultToFile = 32781;
}  // namespace dir_ctl

class CDirSearchDlg : public QDialog {
  Q_OBJECT

 public:
  // Runs a directory comparison (mode 1 differences, 0 agreements) with the
  // dialog's option copies, after the dialog has stored its folders and pattern.
  using Runner = std::function<void(Extract mode, const DirRunValues& values)>;

  CDirSearchDlg(CAppOptions& options, CDirOptions& dir, IUiDialogs& dialogs, IMessagePort& messages, Runner run,
                QWidget* parent = nullptr);

  CDropEdit* Folder(int which) const { return which == 1 ? m_folderA : m_folderB; }
  QLineEdit* Pattern() const { return m_pattern; }
  QComboBox* Kind() const { return m_kind; }
  QComboBox* Direction() const { return m_direction; }
  QAbstractButton* Button(int id) const { return m_buttons.value(id); }

  // Closing (the close box or Esc) keeps the folders, pattern and format.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StoreFolders();
  DirRunValues Values() const;
  void Run(Extract mode);
  void Browse(CDropEdit* field);
  void EditExceptions();

  CAppOptions& m_options;
  CDirOptions& m_dir;
  IUiDialogs& m_dialogs;
  IMessagePort& m_messages;
  Runner m_run;
  QString m_expent;  // the dialog's copy of EXPENT
  CDropEdit* m_folderA;
  CDropEdit* m_folderB;
  QLineEdit* m_pattern;
  QComboBox* m_kind;
  QComboBox* m_direction;
  QMap<int, QAbstractButton*> m_buttons;
};

}  // namespace tabulon
