#pragma once
// The difference detail window, pattern 1: two rows a pair.

#include "views/view_data_base.h"

namespace tabulon {

// Pattern 1: base record and other record on two rows.
class CViewDataDlg : public CViewDataBase {
  Q_OBJECT

 public:
  CViewDataDlg(DetailContext context, QWidget* parent = nullptr);
  int Pattern() const override { return 1; }

 protected:
  int RowsFor(std::size_t pairs) const override;
  int ColumnsFor() const override;
  void BuildTitles() override;
  void FillRow(int row, CGridModel::SourcedRow& out) const override;
};

}  // namespace tabulon
