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
  void BuildRows() override;

 private:
  // The pair k's two rows, marked where they differ.
  void FillPair(const DetailLayout& layout, int k, const std::string& basePrefix, const std::string& otherPrefix);
};

}  // namespace tabulon
