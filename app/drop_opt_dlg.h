#pragma once
// The dialog "読み込み先指定": where a dropped file goes (file A, file B, or a
// condition file) and, for a data file, its format.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace tabulon {

class DropOptDlg : public QDialog {
  Q_OBJECT

 public:
  enum Target { kFileA = 0, kFileB = 1, kConditionFile = 2 };

  explicit DropOptDlg(QWidget* parent = nullptr);

  // The values exchanged with the controls: set before showing, read after OK.
  int target = kFileA;
  QString fileName;
  int format = 0;

  // Copies the members into the controls (on showing) and back (on OK).
  void ToControls();
  void FromControls();

  int exec() override;

 private:
  QButtonGroup* m_target;
  QLineEdit* m_name;
  QComboBox* m_format;
};

}  // namespace tabulon
