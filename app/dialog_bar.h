#pragma once
// The dialog bar: file names and counts, the column texts, the mode check boxes,
// the direction list and the extract buttons. It shows settings and sends commands;
// it keeps nothing of its own.

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tabulon {

class CDialogBar : public QWidget {
  Q_OBJECT

 public:
  explicit CDialogBar(QWidget* parent = nullptr);

  QLineEdit* Field(int id) const { return m_fields.value(id); }
  QAbstractButton* Button(int id) const { return m_buttons.value(id); }
  QCheckBox* Check(int id) const;
  QComboBox* Direction() const { return m_direction; }

 signals:
  // A push button or check box was clicked: its number.
  void command(int id);
  void directionChanged(int index);

 private:
  QLineEdit* AddField(int id, bool number);
  QAbstractButton* AddButton(int id, const QString& text, bool check = false);

  QMap<int, QLineEdit*> m_fields;
  QMap<int, QAbstractButton*> m_buttons;
  QComboBox* m_direction;
};

// The status-bar prompt and tool tip of a control or command ("" when none).
QString StatusPrompt(int id);
QString ToolTipText(int id);

}  // namespace tabulon
