#pragma once
// The difference detail window, pattern 2: one row a pair.

#include "views/view_data_base.h"

namespace tabulon {

// Pattern 2: one row a pair, base and other values side by side.
class CViewDataDlg2 : public CViewDataBase {
  Q_OBJECT

 public:
  CViewDataDlg2(DetailContext context, QWidget* parent = nullptr);
  int Pattern() const override { return 2; }

 protected:
  int RowsFor(std::size_t pairs) const override;
  int ColumnsFor() const override;
  void BuildTitles() override;
  void FillRow(int row, CGridModel::SourcedRow& out) const override;
};

}  // namespace tabulon
