#include "app/command_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace tabulon {
namespace {

// A rounded tile in a colour with a glyph on it.
QIcon Tile(const QColor& colour, const QString& glyph) {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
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
    case 1009: return Tile(blue, QStringLiteral("A"));
    case 1013: return Tile(green, QStringLiteral("B"));
    case 57604: return Standard(QStyle::SP_DialogSaveButton);
    case 57601: return Standard(QStyle::SP_DialogOpenButton);
    case 57643: return Tile(grey, QStringLiteral("↶"));
    case 57644: return Tile(grey, QStringLiteral("↷"));
    case 57635: return Tile(grey, QStringLiteral("切"));
    case 57634: return Tile(grey, QStringLiteral("写"));
    case 57637: return Tile(grey, QStringLiteral("貼"));
    case 57636: return Tile(grey, QStringLiteral("検"));
    case 1033: return Tile(orange, QStringLiteral("②"));
    case 1032: return Tile(orange, QStringLiteral("①"));
    case 1040: return Tile(red, QStringLiteral("≠"));
    case 1042: return Tile(green, QStringLiteral("="));
    case 32827: return Tile(blue, QStringLiteral("D"));
    case 32777: return Tile(orange, QStringLiteral("E"));
    case 32803: return Tile(grey, QStringLiteral("設"));
    case 57664: return Tile(blue, QStringLiteral("i"));
    case 57670: return Tile(blue, QStringLiteral("?"));
    case 32813: return Tile(green, QStringLiteral("読"));
    case 32815: return Tile(green, QStringLiteral("書"));
    case 57696: return Tile(grey, QStringLiteral("F"));
    case 57607: case 57609: return Tile(grey, QStringLiteral("印"));
    default: return QIcon();
  }
}

QIcon AppIcon() { return Tile(QColor(45, 110, 200), QStringLiteral("T")); }

}  // namespace tabulon
