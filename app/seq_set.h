#pragma once
// The dialog "項目順番設定": the column order of files A and B, built by moving the
// columns of a sample record up and down. OK stores both orders.

#include <QDialog>

#include "core/data_file.h"
#include "core/ports.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabulon {

class CSeqSet : public QDialog {
  Q_OBJECT

 public:
  CSeqSet(CDataFile& fileA, CDataFile& fileB, IMessagePort& messages, QWidget* parent = nullptr);

  // The parts of one file's side, for the tests that drive them.
  struct Side {
    CDataFile* file;
    QListWidget* list;
    QLineEdit* number;
    QPushButton *previous, *next, *top, *bottom, *up, *down;
    int record = 1;
  };
  Side& SideOf(int which) { return which == 1 ? m_a : m_b; }

  void accept() override;

 private:
  enum class Move { Top, Bottom, Up, Down };
  QWidget* BuildSide(Side& side, const QString& label);
  void Fill(Side& side);
  void Page(Side& side, int step);
  void MoveSelected(Side& side, Move move);

  IMessagePort& m_messages;
  Side m_a, m_b;
};

}  // namespace tabulon
