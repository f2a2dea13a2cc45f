/*
 * Lets the user edit the two marker texts, converted from Shift-JIS for the edits and back when
 * they are read. OK is the one button, so Escape or the window's close box leaves without
 * accepting, and the caller then keeps its old texts.
 */
#include "views/view2_add_inf.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/japanese_font.h"
#include "views/qt_text.h"

namespace tabulon {

CView2AddInf::CView2AddInf(const std::string& before, const std::string& after, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("差異項目の付与文字"));
  QFont font(PGothicFamily());
  font.setPointSize(9);  // the dialogs' own font
  setFont(font);
  auto* form = new QFormLayout;
  m_before = new QLineEdit(FromSjis(before), this);
  m_after = new QLineEdit(FromSjis(after), this);
  form->addRow(QStringLiteral("前に付与する文字"), m_before);
  form->addRow(QStringLiteral("後に付与する文字"), m_after);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Reads the edit as it stands now, so the dialog must still exist when this is called.
std::string CView2AddInf::Before() const { return ToSjisLossy(m_before->text()); }
std::string CView2AddInf::After() const { return ToSjisLossy(m_after->text()); }

}  // namespace tabulon
