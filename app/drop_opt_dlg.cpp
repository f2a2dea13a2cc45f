/*
 * Asks where a dropped file should go and in which format to read it. The caller sets the public
 * members and calls exec(), which copies them into the controls; OK copies the choice back before
 * the dialog closes, while Cancel leaves the members as they were.
 */
#include "app/drop_opt_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"

namespace tabulon {

DropOptDlg::DropOptDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("読み込み先指定"));
  m_target = new QButtonGroup(this);
  auto* box = new QGroupBox(this);
  auto* radios = new QHBoxLayout(box);
  const QString texts[] = {QStringLiteral("ファイルＡ"), QStringLiteral("ファイルＢ"),
                           QStringLiteral("マッチング条件ファイル")};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(texts[i], box);
    // The button ids are the Target values, so the order of texts must follow that enum.
    m_target->addButton(r, i);
    radios->addWidget(r);
  }
  m_name = new QLineEdit(this);
  m_name->setReadOnly(true);
  m_name->setMinimumWidth(380);
  m_format = new QComboBox(this);
  m_format->addItems(FileKindLabels());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("ファイル名"), m_name);
  form->addRow(QStringLiteral("ファイル形式"), m_format);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The members must be filled before accept(), since the caller reads them as soon as exec()
    // returns.
    FromControls();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The format means nothing for a condition file.
  connect(m_target, &QButtonGroup::idClicked, this, [this](int id) { m_format->setEnabled(id != kConditionFile); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void DropOptDlg::ToControls() {
  // A target outside 0 to 2 finds no button and changes no selection.
  if (QAbstractButton* b = m_target->button(target)) b->setChecked(true);
  m_name->setText(fileName);
  m_format->setCurrentIndex(format >= 0 && format < 4 ? format : 0);
  // idClicked is not emitted by setChecked(), so the state of the format list has to be set here
  // as well.
  m_format->setEnabled(target != kConditionFile);
}

void DropOptDlg::FromControls() {
  // checkedId() is -1 when no button is chosen, which counts as file A.
  target = m_target->checkedId() < 0 ? kFileA : m_target->checkedId();
  format = m_format->currentIndex();
}

int DropOptDlg::exec() {
  // Loading on every exec() lets one dialog object be shown repeatedly with new values.
  ToControls();
  return QDialog::exec();
}

}  // namespace tabulon
