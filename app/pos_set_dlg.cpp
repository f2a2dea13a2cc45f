/*
 * Offers the same columns in two lists, one for keys and one for comparing, and turns the chosen
 * rows into column texts. The constructor builds the controls and ends by calling Show, which
 * refills both lists from file A or B and selects rows by the texts in key and compare. On OK,
 * accept goes the other way: it passes the selected rows to BuildColumnTexts and closes the dialog
 * only if no refusal comes back. Both files are held by reference, so they must outlive the
 * dialog.
 */
#include "app/pos_set_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "core/column_choice.h"
#include "views/qt_text.h"

namespace tabulon {

CPosSetDlg::CPosSetDlg(const CDataFile& fileA, const CDataFile& fileB, std::string keyText, std::string compareText,
                       IMessagePort& messages, QWidget* parent)
    : QDialog(parent),
      key(std::move(keyText)),
      compare(std::move(compareText)),
      m_a(fileA),
      m_b(fileB),
      m_messages(messages) {
  setWindowTitle(QStringLiteral("対象項目選択"));
  setFont(DialogFont());
  const auto list = [this] {
    auto* l = new QListWidget(this);
    // Shift and Ctrl extend the selection, as in a multiple-selection list box.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(200, 220);
    return l;
  };
  m_keyList = list();
  m_compareList = list();
  m_allKeys = new QPushButton(QStringLiteral("全選択"), this);
  m_allCompares = new QPushButton(QStringLiteral("全選択"), this);
  // Push buttons in a dialog are auto-default, so Enter would press one of these while it has the
  // focus. Switched off, Enter goes to the default button.
  for (QPushButton* b : {m_allKeys, m_allCompares}) b->setAutoDefault(false);
  connect(m_allKeys, &QPushButton::clicked, m_keyList, &QListWidget::selectAll);
  connect(m_allCompares, &QPushButton::clicked, m_compareList, &QListWidget::selectAll);

  auto* group = new QGroupBox(QStringLiteral("表示データ切替"), this);
  m_showA = new QRadioButton(QStringLiteral("ファイルＡ"), group);
  m_showB = new QRadioButton(QStringLiteral("ファイルＢ"), group);
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(m_showA);
  groupLayout->addWidget(m_showB);
  auto* radios = new QButtonGroup(this);
  radios->addButton(m_showA, 0);
  radios->addButton(m_showB, 1);
  m_showA->setChecked(true);
  // The button ids 0 and 1 arrive in Show as its file number. idClicked comes only from a click,
  // not from setChecked, so the constructor has to make the first Show call itself.
  connect(radios, &QButtonGroup::idClicked, this, &CPosSetDlg::Show);

  QDialogButtonBox* buttons = OkCancelButtons(this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("キー項目"), this), 0, 0);
  grid->addWidget(m_allKeys, 0, 1, Qt::AlignRight);
  grid->addWidget(m_keyList, 1, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("比較項目"), this), 0, 2);
  grid->addWidget(m_allCompares, 0, 3, Qt::AlignRight);
  grid->addWidget(m_compareList, 1, 2, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(group);
  bottom->addStretch();
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(bottom);
  Show(0);
}

// Rows selected by hand are not stored in key or compare, so each call selects from those two
// texts again.
void CPosSetDlg::Show(int which) {
  m_keyList->clear();
  m_compareList->clear();
  const std::vector<ColumnEntry> entries = SampleColumns(which == 0 ? m_a : m_b, 1);
  for (const ColumnEntry& e : entries) {
    m_keyList->addItem(ColumnEntryShown(which == 0 ? m_a : m_b, e));
    m_compareList->addItem(ColumnEntryShown(which == 0 ? m_a : m_b, e));
  }
  const int count = static_cast<int>(entries.size());
  // "全項目" in the key text selects every entry of both lists.
  const bool all = key == AllColumnsText();
  // The numbers serve as list rows counted from 0 and must stay below count, because item()
  // returns null for a row outside the list.
  for (int k : SelectedEntries(key, count, true)) m_keyList->item(k)->setSelected(true);
  for (int k : SelectedEntries(all ? key : compare, count, all)) m_compareList->item(k)->setSelected(true);
}

void CPosSetDlg::accept() {
  // Walks the list from the top, so the rows come out ascending whatever order they were clicked
  // in.
  const auto selected = [](QListWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
  };
  // The column counts of both files go in, whichever file is shown. The key list's count stands
  // for both lists, as Show gives them the same entries.
  if (const std::optional<std::string> refusal =
          BuildColumnTexts(selected(m_keyList), selected(m_compareList), m_keyList->count(), m_a.columnCount,
                           m_b.columnCount, key, compare)) {
    m_messages.Error(*refusal);
    return;
  }
  QDialog::accept();
}

}  // namespace tabulon
