/*
 * Paints the program's icons at run time instead of loading image files. CommandIcon() maps a
 * command number either to a coloured tile with a glyph or to a standard icon of the current Qt
 * style, and AppIcon() uses the same tile painter. Pixmaps and the style need a running
 * QApplication, so neither function may be called before it exists.
 */
#include "app/command_icons.h"
#include "app/command_ids.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace tabulon {
namespace {

// A rounded tile in a colour with a glyph on it.
QIcon Tile(const QColor& colour, const QString& glyph) {
  QIcon icon;
  // One icon carries three drawn sizes, so Qt can pick a close match instead of scaling a single
  // picture.
  for (int size : {16, 24, 32}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // The half-pixel inset centres the one-pixel outline on whole pixels: at size 16 the edges run
    // from 0.5 to 15.5, with corner radius 3.2.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
    // A single UTF-16 unit gets three quarters of the tile, 12 pixels at size 16; longer text gets
    // 5/12, which integer division makes 6 pixels there.
    f.setPixelSize(glyph.size() > 1 ? size * 5 / 12 : size * 3 / 4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    icon.addPixmap(pm);
  }
  return icon;
}

QIcon Standard(QStyle::StandardPixmap sp) { return QApplication::style()->standardIcon(sp); }

}  // namespace

QIcon CommandIcon(int command) {
  const QColor blue(45, 110, 200), green(40, 150, 90), orange(220, 120, 30), grey(110, 110, 120), red(200, 60, 60);
  switch (command) {
    case cmd::ChooseFileA:
      return Tile(blue, QStringLiteral("A"));
    case cmd::ChooseFileB:
      return Tile(green, QStringLiteral("B"));
    case cmd::SaveAs:
      return Standard(QStyle::SP_DialogSaveButton);
    case cmd::OpenText:
      return Standard(QStyle::SP_DialogOpenButton);
    case cmd::Undo:
      return Tile(grey, QStringLiteral("↶"));
    case cmd::Redo:
      return Tile(grey, QStringLiteral("↷"));
    case cmd::Cut:
      return Tile(grey, QStringLiteral("切"));
    case cmd::Copy:
      return Tile(grey, QStringLiteral("写"));
    case cmd::Paste:
      return Tile(grey, QStringLiteral("貼"));
    case cmd::Find:
      return Tile(grey, QStringLiteral("検"));
    case cmd::TargetColumns:
      return Tile(orange, QStringLiteral("②"));
    case cmd::ColumnOrder:
      return Tile(orange, QStringLiteral("①"));
    case cmd::ExtractDifferences:
      return Tile(red, QStringLiteral("≠"));
    case cmd::ExtractAgreements:
      return Tile(green, QStringLiteral("="));
    case cmd::DirectoryComparison:
      return Tile(blue, QStringLiteral("D"));
    case cmd::EditResults:
      return Tile(orange, QStringLiteral("E"));
    case cmd::Options:
      return Tile(grey, QStringLiteral("設"));
    case cmd::About:
      return Tile(blue, QStringLiteral("i"));
    case cmd::Help:
      return Tile(blue, QStringLiteral("?"));
    case cmd::ReadConditions:
      return Tile(green, QStringLiteral("読"));
    case cmd::WriteConditions:
      return Tile(green, QStringLiteral("書"));
    case cmd::Font:
      return Tile(grey, QStringLiteral("F"));
    case cmd::Print:
    case cmd::PrintPreview:
      return Tile(grey, QStringLiteral("印"));
    default:
      // Commands without a picture, such as SelectAll, get a null icon.
      return QIcon();
  }
}

QIcon AppIcon() { return Tile(QColor(45, 110, 200), QStringLiteral("T")); }

}  // namespace tabulon
