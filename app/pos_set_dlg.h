#pragma once
// The dialog "対象項目選択": the key columns and compare columns, chosen among the
// columns of file A's or file B's first record, stored as KEYCOL and DATACOL.

#include <QDialog>
#include <string>

#include "core/data_file.h"
#include "core/ports.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace tabulon {

class CPosSetDlg : public QDialog {
  Q_OBJECT

 public:
  // keyText and compareText are the column texts the dialog starts from
  // (Shift-JIS); OK replaces key and compare. It opens showing file A.
  CPosSetDlg(const CDataFile& fileA, const CDataFile& fileB, std::string keyText, std::string compareText,
             IMessagePort& messages, QWidget* parent = nullptr);

  std::string key, compare;

  // Fills both lists from the file shown (0 A, 1 B) and selects by key and compare.
  void Show(int which);
  QListWidget* KeyList() const { return m_keyList; }
  QListWidget* CompareList() const { return m_compareList; }
  QPushButton* SelectAllKeys() const { return m_allKeys; }
  QPushButton* SelectAllCompares() const { return m_allCompares; }
  QRadioButton* FileButton(int which) const { return which == 0 ? m_showA : m_showB; }

  void accept() override;

 private:
  const CDataFile& m_a;
  const CDataFile& m_b;
  IMessagePort& m_messages;
  QListWidget* m_keyList;
  QListWidget* m_compareList;
  QPushButton* m_allKeys;
  QPushButton* m_allCompares;
  QRadioButton* m_showA;
  QRadioButton* m_showB;
};

}  // namespace tabulon
