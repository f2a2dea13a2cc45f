/*
 * Edits one line of exception values. The owner puts the text in with SetText, runs the dialog,
 * and reads Text only if it was accepted; the text is neither checked nor split here, although the
 * labels describe wildcards and commas.
 */
#include "app/expent_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"

namespace tabulon {

CExpentDlg::CExpentDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("例外入力"));
  setFont(DialogFont());
  m_text = new QLineEdit(this);
  m_text->setMinimumWidth(320);
  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("入力した内容と同じデータはマッチング対象外となります。"), this));
  layout->addWidget(m_text);
  layout->addWidget(
      new QLabel(QStringLiteral("注）＊と？でワイルドカード検索\n注）カンマで区切って複数指定可能"), this));
  layout->addWidget(buttons);
}

// Text() returns the field's current contents even after Cancel, so the caller must look at the
// dialog's result first.
void CExpentDlg::SetText(const QString& text) { m_text->setText(text); }
QString CExpentDlg::Text() const { return m_text->text(); }

}  // namespace tabulon
