/*
 * Lets the user arrange the columns of two files, each shown as a list filled from a sample
 * record. One set of methods serves both sides: each takes a Side, which holds the file, its
 * controls and the record number shown. The move buttons reorder list items only, and the files
 * stay unchanged until accept reads both lists from top to bottom into columnOrder. Paging refills
 * the list from the file, so moves made before it are dropped.
 */
#include "app/seq_set.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "core/codec.h"
#include "core/column_choice.h"
#include "views/qt_text.h"

namespace tabulon {

CSeqSet::CSeqSet(CDataFile& fileA, CDataFile& fileB, IMessagePort& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
  setWindowTitle(QStringLiteral("項目順番設定"));
  setFont(DialogFont());
  // Fill reads the file through this pointer, so both are set before it runs. The dialog does not
  // own the files, and accept writes to them.
  m_a.file = &fileA;
  m_b.file = &fileB;
  auto* sides = new QHBoxLayout;
  sides->addWidget(BuildSide(m_a, QStringLiteral("ファイルＡ")));
  sides->addWidget(BuildSide(m_b, QStringLiteral("ファイルＢ")));
  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sides);
  layout->addWidget(buttons);
  Fill(m_a);
  Fill(m_b);
}

QWidget* CSeqSet::BuildSide(Side& side, const QString& label) {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  const auto button = [&](const QString& text) {
    auto* b = new QPushButton(text, box);
    b->setAutoDefault(false);
    // Measured on the two-arrow label for each button, so the one-character buttons get the same
    // minimum width.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("↑↑")) + 24);
    return b;
  };
  side.previous = button(QStringLiteral("《"));
  side.next = button(QStringLiteral("》"));
  side.number = new QLineEdit(box);
  side.number->setReadOnly(true);
  side.number->setAlignment(Qt::AlignRight);
  side.number->setMaximumWidth(side.number->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  side.list = new QListWidget(box);
  side.list->setSelectionMode(QAbstractItemView::SingleSelection);
  side.list->setMinimumSize(220, 220);
  side.top = button(QStringLiteral("↑↑"));
  side.bottom = button(QStringLiteral("↓↓"));
  side.up = button(QStringLiteral("↑"));
  side.down = button(QStringLiteral("↓"));

  auto* paging = new QHBoxLayout;
  paging->addWidget(new QLabel(label, box));
  paging->addStretch();
  paging->addWidget(side.previous);
  paging->addWidget(side.number);
  paging->addWidget(side.next);
  auto* moves = new QVBoxLayout;
  for (QPushButton* b : {side.top, side.up, side.down, side.bottom}) moves->addWidget(b);
  moves->addStretch();
  grid->addLayout(paging, 0, 0, 1, 2);
  grid->addWidget(side.list, 1, 0);
  grid->addLayout(moves, 1, 1);

  // The handlers keep a reference to side, so it must live as long as the dialog, as the members
  // m_a and m_b do. A local Side would leave them dangling.
  connect(side.previous, &QPushButton::clicked, this, [this, &side] { Page(side, -1); });
  connect(side.next, &QPushButton::clicked, this, [this, &side] { Page(side, +1); });
  connect(side.top, &QPushButton::clicked, this, [this, &side] { MoveSelected(side, Move::Top); });
  connect(side.bottom, &QPushButton::clicked, this, [this, &side] { MoveSelected(side, Move::Bottom); });
  connect(side.up, &QPushButton::clicked, this, [this, &side] { MoveSelected(side, Move::Up); });
  connect(side.down, &QPushButton::clicked, this, [this, &side] { MoveSelected(side, Move::Down); });
  return box;
}

void CSeqSet::Fill(Side& side) {
  side.number->setText(QString::number(side.record));
  // With too few records in memory the list is left as it was. For a file holding none, 0 < 1
  // returns here on opening: the number shows 1 and the list stays empty.
  if (side.file->KeptCount() < static_cast<std::size_t>(side.record)) return;
  side.list->clear();
  for (const ColumnEntry& e : SampleColumns(*side.file, side.record))
    side.list->addItem(ColumnEntryShown(*side.file, e));
}

// A step past either end changes nothing: from record 1, a step of -1 gives 0 and returns before
// side.record is touched.
void CSeqSet::Page(Side& side, int step) {
  const int target = side.record + step;
  // Only the lines the file holds in memory can be shown.
  if (target < 1 || static_cast<std::size_t>(target) > side.file->KeptCount()) return;
  side.record = target;
  Fill(side);
}

void CSeqSet::MoveSelected(Side& side, Move move) {
  const QList<QListWidgetItem*> selected = side.list->selectedItems();
  if (selected.isEmpty()) {
    m_messages.Error(
        Sjis(&side == &m_a ? "「ファイルＡ」リストを選択して下さい。" : "「ファイルＢ」リストを選択して下さい。"));
    return;
  }
  const int k = side.list->row(selected.first());
  // Taken before the item is removed, so it is the last row of the full list.
  const int last = side.list->count() - 1;
  int to = k;
  switch (move) {
    case Move::Top:
      to = 0;
      break;
    case Move::Bottom:
      to = last;
      break;
    case Move::Up:
      to = k > 0 ? k - 1 : k;
      break;
    case Move::Down:
      to = k < last ? k + 1 : k;
      break;
  }
  // takeItem hands the item to the caller, and insertItem gives it back to the list. The target
  // row needs no correction for the gap: with four rows, moving row 1 down gives 2, and in the
  // remaining three rows position 2 lies just after the old row 2. Bottom gives 3, which appends.
  QListWidgetItem* item = side.list->takeItem(k);
  side.list->insertItem(to, item);
  // Removal loses the selection, so it is set again and the same button can be pressed repeatedly.
  side.list->setCurrentItem(item);
  item->setSelected(true);
}

void CSeqSet::accept() {
  for (Side* side : {&m_a, &m_b}) {
    // Emptied first so that the new order replaces the old one. An empty list therefore stores an
    // empty order.
    side->file->columnOrder.clear();
    for (int i = 0; i < side->list->count(); ++i) {
      // Only the number at the start counts; a value Shift-JIS lacks does not stop it.
      side->file->columnOrder.push_back(ColumnEntrySource(ToSjisLossy(side->list->item(i)->text())));
    }
  }
  QDialog::accept();
}

}  // namespace tabulon
