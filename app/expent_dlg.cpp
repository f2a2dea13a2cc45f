#include "app/expent_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulon {

CExpentDlg::CExpentDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("例外入力"));
  m_text = new QLineEdit(this);
  m_text->setMinimumWidth(320);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("入力した内容と同じデータはマッチング対象外となります。"), this));
  layout->addWidget(m_text);
  layout->addWidget(new QLabel(QStringLiteral("注）＊と？でワイルドカード検索\n注）カンマで区切って複数指定可能"), this));
  layout->addWidget(buttons);
}

void CExpentDlg::SetText(const QString& text) { m_text->setText(text); }
QString CExpentDlg::Text() const { return m_text->text(); }

}  // namespace tabulon
