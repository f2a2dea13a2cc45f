/*
 * Builds the bar's controls from tables and files them under their numbers from command_ids.h, so
 * that the owner can reach them through Field(), Button() and Check(). AddField() and AddButton()
 * do the creating, the filing and the lookup of prompt and tool tip in one string table. Clicks
 * leave as command() with the control's number, and a choice in the direction list leaves as
 * directionChanged(). The bar shows what its owner puts in and does not act on a command itself.
 */
#include "app/dialog_bar.h"
#include "app/command_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"

namespace tabulon {
namespace {

// The string table: "status-bar prompt\ntool tip" by control or command number.
const QMap<int, QString>& Strings() {
  // Built on the first call and shared by later ones. The part before the line break is the status
  // prompt and the part after it the tool tip, so a prompt must not contain a line break of its
  // own.
  static const QMap<int, QString> strings = {
      {ctl::FileNameA, QStringLiteral("参照ボタンを押して、元データファイルを選択して下さい。")},
      {ctl::FileNameB, QStringLiteral("参照ボタンを押して、比較データファイルを選択して下さい。")},
      {ctl::ColumnsA, QStringLiteral("全レコード中での最小項目数が表示されます。")},
      {ctl::ColumnsB, QStringLiteral("全レコード中での最小項目数が表示されます。")},
      {ctl::EncodingA, QStringLiteral("ファイルＡを読み込んだ文字コードが表示されます。")},
      {ctl::EncodingB, QStringLiteral("ファイルＢを読み込んだ文字コードが表示されます。")},
      {cmd::ChooseFileA, QStringLiteral("データファイルＡを開く\nﾌｧｲﾙA開く")},
      {cmd::ChooseFileB, QStringLiteral("データファイルＢを開く\nﾌｧｲﾙB開く")},
      {cmd::ShowFileA, QStringLiteral("ファイルＡの内容を表示します。\n照会Ａ")},
      {cmd::ShowFileB, QStringLiteral("ファイルＢの内容を表示します。\n照会Ｂ")},
      {cmd::Reload, QStringLiteral("ファイルA＆Bを再読込します。\nファイルA＆Bを再読込")},
      {cmd::ColumnOrder, QStringLiteral("ファイルA、Bの項目順番を変更します\nファイルA,Bの項目順番変更")},
      {cmd::TargetColumns, QStringLiteral("マッチング対象の項目を選択します\nキー＆比較項目選択")},
      {cmd::ExtractDifferences, QStringLiteral("異なるデータを抽出します\n異なるデータ抽出")},
      {cmd::ExtractAgreements, QStringLiteral("一致するデータを抽出します\n一致するデータ抽出")},
      {cmd::DirectoryComparison, QStringLiteral("２つのディレクトリのファイルを全比較します\nﾃﾞｨﾚｸﾄﾘ比較")},
      {cmd::ReleaseFiles, QStringLiteral("読込済みデータファイルの解放\n解放")},
      {cmd::ClearEditState, QStringLiteral("現在の編集を全て破棄します。\nｸﾘｱ")},
  };
  return strings;
}

}  // namespace

// An unknown number yields an empty string, which leaves the control without a prompt.
QString StatusPrompt(int id) { return Strings().value(id).section(QLatin1Char('\n'), 0, 0); }

QString ToolTipText(int id) {
  const QString s = Strings().value(id);
  // An entry without a line break serves as both texts. For Reload, which has one, the tip is
  // "ファイルA＆Bを再読込".
  return s.contains(QLatin1Char('\n')) ? s.section(QLatin1Char('\n'), 1) : s;
}

CDialogBar::CDialogBar(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Tabulon"));
  setFont(DialogFont());
  auto* files = new QGridLayout;
  files->setHorizontalSpacing(4);
  files->setVerticalSpacing(2);
  const struct {
    const char* label;
    int name, records, columns, choose, show, encoding;
  } rows[] = {
      {"ファイルＡ", ctl::FileNameA, ctl::RecordsA, ctl::ColumnsA, cmd::ChooseFileA, cmd::ShowFileA, ctl::EncodingA},
      {"ファイルＢ", ctl::FileNameB, ctl::RecordsB, ctl::ColumnsB, cmd::ChooseFileB, cmd::ShowFileB, ctl::EncodingB}};
  // The table index is also the grid row, so file A's controls land in row 0 and file B's in row
  // 1, with matching columns.
  for (int r = 0; r < 2; ++r) {
    files->addWidget(new QLabel(QString::fromUtf8(rows[r].label), this), r, 0);
    files->addWidget(AddField(rows[r].name, false), r, 1);
    files->addWidget(AddButton(rows[r].choose, QStringLiteral("参照")), r, 2);
    files->addWidget(AddButton(rows[r].show, QStringLiteral("照会")), r, 3);
    // Field() works here because AddField() has already filed the control in the map.
    Field(rows[r].name)->setMinimumWidth(120);
    files->addWidget(new QLabel(QStringLiteral("ﾚｺｰﾄﾞ数"), this), r, 4);
    files->addWidget(AddField(rows[r].records, true), r, 5);
    files->addWidget(new QLabel(QStringLiteral("項目数"), this), r, 6);
    files->addWidget(AddField(rows[r].columns, true), r, 7);
    QLineEdit* encoding = AddField(rows[r].encoding, false);
    // Measured with the dialog font, so the width follows the font; a name much wider than "UTF-8"
    // would not show in full.
    encoding->setFixedWidth(encoding->fontMetrics().horizontalAdvance(QStringLiteral("UTF-8")) + 12);
    files->addWidget(encoding, r, 8);
  }
  // Column 1 holds the file names and takes the spare width when the window grows.
  files->setColumnStretch(1, 1);
  // A button as tall as the two rows beside it.
  const auto tall = [this](int id, const QString& text) {
    QAbstractButton* button = AddButton(id, text);
    // A push button keeps a fixed height by default; the expanding vertical policy lets it fill
    // both grid rows it spans.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return button;
  };
  // Returns the grid and hands the box back through the reference, because the caller needs the
  // box as parent for labels and for the outer layout. Controls that AddField() and AddButton()
  // create as children of the bar move into the box when they are added to this grid.
  const auto group = [this](const QString& title, QGroupBox*& box) {
    box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    return grid;
  };
  files->addWidget(tall(cmd::Reload, QStringLiteral("再読込")), 0, 9, 2, 1);

  QGroupBox* target;
  QGridLayout* targetGrid = group(QStringLiteral("比較対象"), target);
  targetGrid->addWidget(new QLabel(QStringLiteral("キー項目"), target), 0, 0);
  targetGrid->addWidget(AddField(ctl::KeyColumns, false), 0, 1);
  targetGrid->addWidget(new QLabel(QStringLiteral("比較項目"), target), 1, 0);
  targetGrid->addWidget(AddField(ctl::CompareColumns, false), 1, 1);
  for (int id : {ctl::KeyColumns, ctl::CompareColumns}) Field(id)->setMinimumWidth(70);
  targetGrid->addWidget(tall(cmd::TargetColumns, QStringLiteral("②対象\n項目選択")), 0, 2, 2, 1);
  targetGrid->addWidget(tall(cmd::ColumnOrder, QStringLiteral("①項目\n順番変更")), 0, 3, 2, 1);

  QGroupBox* mode;
  QGridLayout* modeGrid = group(QStringLiteral("抽出モード"), mode);
  m_direction = new QComboBox(mode);
  m_direction->addItems({QStringLiteral("ファイルAを基準にファイルBを検索"),
                         QStringLiteral("ファイルBを基準にファイルＡを検索"),
                         QStringLiteral("双方向（Ａ→Ｂ＆Ｂ→Ａ）")});
  // activated is sent for a choice by the user and not for setCurrentIndex(), so showing a stored
  // direction does not come back as a change. The index sent is the position in the list above, 0
  // to 2, so the order of the entries matters to receivers.
  connect(m_direction, &QComboBox::activated, this, &CDialogBar::directionChanged);
  modeGrid->addWidget(m_direction, 0, 0, 1, 2);
  modeGrid->addWidget(AddButton(cmd::ExtractDifferences, QStringLiteral("③差分を抽出")), 1, 0);
  modeGrid->addWidget(AddButton(cmd::ExtractAgreements, QStringLiteral("③一致を抽出")), 1, 1);
  modeGrid->addWidget(tall(cmd::DirectoryComparison, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ\n比較")), 0, 2, 2, 1);

  // The six switches in three columns under the two groups.
  auto* checksGrid = new QGridLayout;
  checksGrid->setContentsMargins(4, 0, 4, 0);
  checksGrid->setVerticalSpacing(0);
  const std::pair<int, const char*> checks[] = {
      {ctl::Simple, "単純マッチング"},          {ctl::ShowDifferences, "「差異」データ表示"},
      {ctl::ShowMissing, "「なし」データ表示"}, {ctl::Information, "ｲﾝﾌｫﾒｰｼｮﾝ出力"},
      {ctl::LineOutput, "行単位で結果を出力"},  {ctl::Exceptions, "ﾁｪｯｸ対象外条件"}};
  // Fills column by column: entry 3 goes to row 1, column 1, and entry 4 to row 0, column 2. The
  // loop bound must follow the length of the table.
  for (int i = 0; i < 6; ++i)
    checksGrid->addWidget(AddButton(checks[i].first, QString::fromUtf8(checks[i].second), true), i % 2, i / 2);
  // Column 3 is empty and absorbs the spare width, which keeps the switches together on the left.
  checksGrid->setColumnStretch(3, 1);
  // Box 1080 shows whether there are exception values; a click opens their input.
  Check(ctl::Exceptions)->setTristate(false);

  // Three rows, so that every control shows in full at the window's default width:
  // the files, then the columns and the extraction, then the switches.
  auto* middle = new QHBoxLayout;
  middle->addWidget(target, 1);
  middle->addWidget(mode, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  layout->addLayout(files);
  layout->addLayout(middle);
  layout->addLayout(checksGrid);
}

// Gives null for an unknown number and also for a number that belongs to a push button.
QCheckBox* CDialogBar::Check(int id) const { return qobject_cast<QCheckBox*>(m_buttons.value(id)); }

QLineEdit* CDialogBar::AddField(int id, bool number) {
  auto* field = new QLineEdit(this);
  // The fields are displays: the user cannot type in them, and the Tab key passes them by. Code
  // can still set their text.
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  if (number) {
    // Up to 9,999,999 records show in full.
    field->setAlignment(Qt::AlignRight);
    // The width is measured for eight digits, one more than the largest count named above, plus 10
    // pixels for the frame.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 10);
  }
  field->setToolTip(ToolTipText(id));
  field->setStatusTip(StatusPrompt(id));
  m_fields.insert(id, field);
  return field;
}

QAbstractButton* CDialogBar::AddButton(int id, const QString& text, bool check) {
  QAbstractButton* button = check ? static_cast<QAbstractButton*>(new QCheckBox(text, this))
                                  : static_cast<QAbstractButton*>(new QPushButton(text, this));
  button->setToolTip(ToolTipText(id));
  button->setStatusTip(StatusPrompt(id));
  // The frame decides every box's state; a click only asks for the command.
  if (check)
    connect(button, &QAbstractButton::clicked, this, [this, id, button] {
      // The click has already flipped the box, so it is flipped back before the signal goes out.
      // An unticked box is thus unticked again when command() is emitted, and a receiver may set
      // the new state at once. In the opposite order this line would undo what the receiver had
      // set.
      button->setChecked(!button->isChecked());
      emit command(id);
    });
  else
    connect(button, &QAbstractButton::clicked, this, [this, id] { emit command(id); });
  // Push buttons and check boxes share this map, and inserting a number twice replaces the earlier
  // entry, so a number may be used for one button only.
  m_buttons.insert(id, button);
  return button;
}

}  // namespace tabulon
