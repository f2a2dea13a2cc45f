#pragma once
// The modal questions a detail window asks, apart so that the dialog port can
// offer them without the windows themselves.

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/ports.h"

class QDialog;
class QWidget;

namespace tabulon {

// The modal questions a detail window asks; the desktop shows real dialogs,
// tests answer them.
class IDetailDialogs {
 public:
  virtual ~IDetailDialogs() = default;
  // Shows a dialog modally; true when it was accepted.
  virtual bool RunModal(QDialog& dialog) = 0;
  // A file to write and the entry chosen in the added format list; nullopt on Cancel.
  struct ExportChoice {
    QString path;
    int format = 0;
  };
  virtual std::optional<ExportChoice> ChooseExportFile(QWidget* parent, const QString& title, const QString& filter,
                                                       const QString& formatLabel, const QStringList& formats) = 0;
  // A colour, starting from current; invalid on Cancel.
  virtual QColor ChooseColour(const QColor& current, QWidget* parent);
  // A progress window over owner for a long wait, with its cancel; none where the
  // program has none to offer (the wait then goes on without one).
  virtual std::unique_ptr<IProgressPort> MakeProgress(QWidget* owner, IMessagePort& messages);
};

}  // namespace tabulon
