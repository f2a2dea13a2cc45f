/*
 * Shows the program's options in a dialog and writes them back when the user confirms. The
 * constructor fills the controls from the current options and enters them by control number in
 * maps for combo boxes, edits and buttons; the other methods find them there. The options stay
 * untouched until accept has passed its one check, so a cancel needs no undoing. Check boxes and
 * count lists come from tables that both the constructor and accept go through, which keeps what
 * is shown and what is stored in step.
 */
#include "app/option_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "core/codec.h"
#include "core/option_table.h"
#include "core/option_value.h"
#include "views/qt_text.h"

namespace tabulon {
namespace {

// A count list: the values the option table lists for the option, each with the
// text the list shows; any other stored value shows the second entry.
struct CountList {
  // An entry's place here is also its index in the combo box, which is how accept gets from the
  // selection back to the value.
  std::vector<std::pair<QString, std::int32_t>> entries;
  int fallback = 1;
};

// The name must be in the option table, since the result of FindOption is dereferenced unchecked.
// A listed 100 would read "100", while -1 reads "ALL".
CountList CountListOf(const char* option) {
  CountList list;
  for (const std::int32_t value : ListedChoices(*FindOption(option))) {
    // "ALL" for no limit; the screen's largest count has always read "50000".
    const QString text = value == -1      ? QStringLiteral("ALL")
                         : value == 65535 ? QStringLiteral("50000")
                                          : QString::number(value);
    // The value is kept beside its text because the text cannot be turned back into it: "50000"
    // stands for 65535.
    list.entries.emplace_back(text, value);
  }
  return list;
}

// Each check box and the flag it edits.
struct FlagBox {
  int id;
  const char* text;
  // A pointer to member, so one table row serves both for reading the flag in the constructor and
  // for writing it in accept.
  std::int32_t CAppOptions::*flag;
};
const FlagBox kSystemFlags[] = {
    {option_ctl::ReadConditions, "ﾏｯﾁﾝｸﾞ条件読込を使用する", &CAppOptions::CTLREAD},
    {option_ctl::WriteConditions, "ﾏｯﾁﾝｸﾞ条件保存を使用する", &CAppOptions::CTLWRITE},
    {option_ctl::OnMemory, "オンメモリ解析をする", &CAppOptions::ONMEMORY},
    {option_ctl::ScreenSaverOff, "抽出中はｽｸﾘｰﾝｾｰﾊﾞｰOFF", &CAppOptions::SCROFF},
    {option_ctl::LoadClear, "項目順番＆対象項目を初期化", &CAppOptions::LOADCLEAR},
    {option_ctl::DetailInformation, "詳細ｲﾝﾌｫﾒｰｼｮﾝの出力", &CAppOptions::DETAILINF},
    {option_ctl::SaveMode, "実行時のモードを保持する", &CAppOptions::SAVEMODE},
    {option_ctl::FileSave, "ファイル名を保持する", &CAppOptions::FILESAVE},
};
// The order is the order on screen, from top to bottom. Control numbers must differ across both
// flag tables and the other buttons, because a second entry in the button map under the same
// number would replace the first.
const FlagBox kDataFlags[] = {
    {option_ctl::CaseSensitive, "大文字と小文字を区別", &CAppOptions::UPP},
    {option_ctl::DropQuotes, "前後のﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ無視", &CAppOptions::DELQUOT},
    {option_ctl::FullWidthCaseSensitive, "全角の大文字と小文字を区別", &CAppOptions::ZENUPP},
    {option_ctl::LeadingBlanks, "各項目の前の空白を無視", &CAppOptions::FORE},
    {option_ctl::TrailingBlanks, "項目の後ろ空白を無視", &CAppOptions::BACK},
    {option_ctl::LeadingZeros, "項目の前ゼロを無視", &CAppOptions::ZERO},
    {option_ctl::Dates, "日付ﾌｫｰﾏｯﾄ変換チェック", &CAppOptions::DATE},
    // Our own option: a control number no other control of the dialog has.
    {option_ctl::WidthBlind, "全角と半角を同一視する", &CAppOptions::ZENHAN},
    {option_ctl::QuotedFields, "ダブルクォートで囲まれた区切り文字・改行を項目の一部とする", &CAppOptions::CSVQUOTE},
    {option_ctl::HeaderRecord, "先頭レコードを項目名とする", &CAppOptions::HEADER},
};

// Each comment kind the option table allows, shown as its character in full width.
QStringList CommentKindLabels() {
  QStringList labels;
  const OptionDef& def = *FindOption("COMENT");
  // Stops at the first kind the table refuses, so the allowed kinds have to run from 0 without a
  // gap. The list index then equals the kind, which accept relies on.
  for (std::int32_t kind = 0; IsAllowedValue(def, kind); ++kind) {
    const std::string c = CommentCharFor(kind);
    // Printable ASCII from 0x21 on has its full-width forms in the same order from U+FF01. For
    // example "#" is 0x23, two places after 0x21, and becomes U+FF03. A kind without a character
    // reads "なし".
    labels << (c.empty() ? QStringLiteral("なし") : QString(QChar(0xFF01 + (c[0] - 0x21))));
  }
  return labels;
}

QStringList Texts(std::initializer_list<const char*> utf8) {
  QStringList out;
  for (const char* t : utf8) out << QString::fromUtf8(t);
  return out;
}

}  // namespace

// Keeps a reference to the caller's options, which must outlive the dialog. filesNamed tells
// whether a file is already named and matters only for the reload notice in accept.
COptionDlg::COptionDlg(CAppOptions& options, bool filesNamed, IUiDialogs& dialogs, IMessagePort& messages,
                       QWidget* parent)
    : QDialog(parent), m_options(options), m_filesNamed(filesNamed), m_dialogs(dialogs), m_messages(messages) {
  setWindowTitle(QStringLiteral("オプション設定"));
  setFont(DialogFont());
  const CAppOptions& o = options;
  const CountList rows = CountListOf("FILENUM"), screenLines = CountListOf("MAXOUTNUM"),
                  detailRows = CountListOf("EDITNUM");

  const auto combo = [this](int id, const QStringList& items, int index) {
    auto* c = new QComboBox(this);
    c->addItems(items);
    // Qt selects the first item when a list is filled, so a stored value outside the list must
    // clear the selection explicitly. accept reads -1 as "leave the option alone".
    c->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    m_combos.insert(id, c);
    return c;
  };
  const auto countCombo = [&](int id, const CountList& list, std::int32_t value) {
    QStringList items;
    // An unlisted value shows the fallback entry, and confirming the dialog then stores that
    // entry's value in place of the old one.
    int index = list.fallback;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
      items << list.entries[i].first;
      if (list.entries[i].second == value) index = static_cast<int>(i);
    }
    return combo(id, items, index);
  };
  // Both fields hold paths, kept in the system's own encoding.
  const auto edit = [this](int id, const std::string& path) {
    auto* e = new QLineEdit(FromNative(path), this);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
    m_edits.insert(id, e);
    return e;
  };
  // Returns the button so that the call can be used inside addWidget or followed by setChecked.
  const auto button = [this](int id, QAbstractButton* b) {
    m_buttons.insert(id, b);
    return b;
  };
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

  // System options.
  auto* system = new QGroupBox(QStringLiteral("システムに関するオプション"), this);
  auto* sys = new QGridLayout(system);
  auto* viewers = new QButtonGroup(this);
  const char* viewerTexts[] = {"組込画面", "関連付けられたｱﾌﾟﾘｹｰｼｮﾝ", "ｱﾌﾟﾘｹｰｼｮﾝ指定"};
  const int viewerIds[] = {option_ctl::ViewerBuiltIn, option_ctl::ViewerAssociated, option_ctl::ViewerProgram};
  auto* viewerBox = new QGroupBox(QStringLiteral("ファイル照会ＰＧ"), system);
  auto* viewerGrid = new QGridLayout(viewerBox);
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(viewerTexts[i]), viewerBox);
    // The group numbers 0 to 2 are the VIEWPRG values and match what ViewerChoice returns, so the
    // order of the two arrays above matters.
    viewers->addButton(r, i);
    button(viewerIds[i], r)->setChecked(o.VIEWPRG == i);
    viewerGrid->addWidget(r, i, 0);
  }
  // With a stored value outside 0 to 2 the loop checked no button; the built-in view is then
  // selected.
  if (o.VIEWPRG < 0 || o.VIEWPRG > 2) m_buttons[option_ctl::ViewerBuiltIn]->setChecked(true);
  viewerGrid->addWidget(label("表示行数"), 0, 1, Qt::AlignRight);
  viewerGrid->addWidget(countCombo(option_ctl::ViewerRows, rows, o.FILENUM), 0, 2);
  viewerGrid->addWidget(edit(option_ctl::ProgramPath, o.VIEWAPL), 2, 1);
  auto* program = new QPushButton(QStringLiteral("参照"), viewerBox);
  viewerGrid->addWidget(button(option_ctl::ChooseProgram, program), 2, 2);
  // idClicked comes from clicks and not from setChecked, so the initial state needs the separate
  // ApplyViewerRule call at the end of the constructor.
  connect(viewers, &QButtonGroup::idClicked, this, [this] { ApplyViewerRule(); });

  auto* detailBox = new QGroupBox(QStringLiteral("差異明細画面"), system);
  auto* detailRow = new QHBoxLayout(detailBox);
  auto* details = new QButtonGroup(this);
  for (const auto& [id, text, value] : {std::tuple{option_ctl::DetailPattern1, "パターン１", 0},
                                        std::tuple{option_ctl::DetailPattern2, "パターン２", 1}}) {
    auto* r = new QRadioButton(QString::fromUtf8(text), detailBox);
    details->addButton(r, value);
    button(id, r)->setChecked(o.VIEWDLG == value);
    detailRow->addWidget(r);
  }
  // Covers stored values other than 0 and 1, for which neither button was checked; for 0 it
  // changes nothing.
  if (o.VIEWDLG != 1) m_buttons[option_ctl::DetailPattern1]->setChecked(true);

  int row = 0;
  sys->addWidget(viewerBox, row++, 0, 1, 3);
  sys->addWidget(detailBox, row++, 0, 1, 3);
  // Controls that share a grid row use the same row value, and the last one added moves it on.
  sys->addWidget(label("画面出力最大行数"), row, 0);
  sys->addWidget(countCombo(option_ctl::ScreenLines, screenLines, o.MAXOUTNUM), row++, 1);
  sys->addWidget(label("差異明細最大表示行数"), row, 0);
  sys->addWidget(countCombo(option_ctl::DetailRows, detailRows, o.EDITNUM), row, 1);
  sys->addWidget(label("※ﾊﾟﾀｰﾝ1の場合は1差異2行"), row++, 2);
  sys->addWidget(label("基準ディレクトリ"), row, 0);
  sys->addWidget(edit(option_ctl::BaseFolder, o.DIR), row, 1);
  auto* folder = new QPushButton(QStringLiteral("参照"), system);
  sys->addWidget(button(option_ctl::ChooseFolder, folder), row++, 2);
  sys->addWidget(label("結果リストの表示形式"), row, 0);
  sys->addWidget(
      combo(option_ctl::ListMode, Texts({"キーは［］、値は<>で囲む", "キーは［］、値は<>で囲まない"}), o.LISTMODE),
      row++, 1, 1, 2);
  sys->addWidget(label("項目比較時の区切文字"), row, 0);
  // The list order is the option's coding, as the index is stored directly: the comma, third in
  // the list, is CHKDELIM 2. Reordering the texts would change the meaning of saved options.
  sys->addWidget(combo(option_ctl::JoinSeparator,
                       Texts({"区切文字なし", "プラス記号（ｘｘｘ＋ｘｘｘ＋ｘｘｘ）",
                              "カンマ（ｘｘｘ，ｘｘｘ，ｘｘｘ）", "ＴＡＢ(xxx\\txxx\\txxx)"}),
                       o.CHKDELIM),
                 row++, 1, 1, 2);
  auto* flags = new QGridLayout;
  int n = 0;
  for (const FlagBox& f : kSystemFlags) {
    auto* box = new QCheckBox(QString::fromUtf8(f.text), system);
    box->setChecked(o.*f.flag != 0);
    // Two boxes to a row, filled from left to right: the fourth flag has n = 3 and goes to row 1,
    // column 1.
    flags->addWidget(button(f.id, box), n / 2, n % 2);
    ++n;
  }
  sys->addLayout(flags, row++, 0, 1, 3);

  // Data file options.
  auto* data = new QGroupBox(QStringLiteral("データファイルに関するオプション"), this);
  auto* dat = new QGridLayout(data);
  n = 0;
  for (const FlagBox& f : kDataFlags) {
    auto* box = new QCheckBox(QString::fromUtf8(f.text), data);
    box->setChecked(o.*f.flag != 0);
    dat->addWidget(button(f.id, box), n++, 0, 1, 2);
  }
  dat->addWidget(label("コメント文字"), n, 0);
  dat->addWidget(combo(option_ctl::CommentKind, CommentKindLabels(), o.COMENT), n++, 1);
  dat->addWidget(label("NULLの扱い"), n, 0);
  dat->addWidget(combo(option_ctl::NullKind, Texts({"変換なし", "空白文字と同等", "数字0と同等"}), o.NULL_), n++, 1);
  // The ten flags take rows 0 to 9 and the two lists rows 10 and 11. Row 12 stays empty and takes
  // the spare height, which keeps the controls together at the top.
  dat->setRowStretch(n, 1);

  connect(folder, &QPushButton::clicked, this, [this] {
    // What the field holds may name no folder here (the Windows default ".\\").
    const QString current = StartFolder(ToNative(m_edits[option_ctl::BaseFolder]->text()));
    // Without a choice no value comes back and the field keeps its text.
    if (const std::optional<QString> dir = ChooseFolder(m_dialogs, QStringLiteral("フォルダ選択"), current))
      m_edits[option_ctl::BaseFolder]->setText(*dir);
  });
  connect(program, &QPushButton::clicked, this, [this] {
    // The current directory is put back after the file chooser, so that relative paths keep their
    // meaning should the chooser change it.
    const QString saved = QDir::currentPath();
    // An empty field starts the search from the stored base folder, not from one just typed into
    // this dialog and not yet accepted.
    const QString start = m_edits[option_ctl::ProgramPath]->text().isEmpty() ? StartFolder(m_options.DIR)
                                                                             : m_edits[option_ctl::ProgramPath]->text();
    // Any executable file: Linux programs carry no extension.
    const std::optional<QString> path =
        m_dialogs.ChooseOpenFile(QStringLiteral("外部プログラム選択"), QStringLiteral("実行ﾌｧｲﾙ (*)"), start);
    QDir::setCurrent(saved);
    if (path) m_edits[option_ctl::ProgramPath]->setText(*path);
  });

  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* groups = new QHBoxLayout;
  groups->addWidget(system, 3);
  groups->addWidget(data, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(buttons);
  // Has to come last, as it looks up the row list, the path field and the choose button in the
  // maps.
  ApplyViewerRule();
}

// The built-in view is the answer when neither of the other two buttons is checked.
int COptionDlg::ViewerChoice() const {
  return m_buttons[option_ctl::ViewerProgram]->isChecked()      ? 2
         : m_buttons[option_ctl::ViewerAssociated]->isChecked() ? 1
                                                                : 0;
}

// The row count belongs to the built-in view, the path and its button to a chosen program. With
// the associated application, choice 1, all three are disabled.
void COptionDlg::ApplyViewerRule() {
  const int viewer = ViewerChoice();
  m_combos[option_ctl::ViewerRows]->setEnabled(viewer == 0);
  m_edits[option_ctl::ProgramPath]->setEnabled(viewer == 2);
  m_buttons[option_ctl::ChooseProgram]->setEnabled(viewer == 2);
}

// The check on the program path comes before the first write to the options; when it fails the
// dialog stays open and nothing has changed.
void COptionDlg::accept() {
  const int viewer = ViewerChoice();
  QString program = m_edits[option_ctl::ProgramPath]->text();
  // Choosing another viewer drops the path, so the stored VIEWAPL becomes empty as well.
  if (viewer != 2) program.clear();
  if (viewer == 2 && program.isEmpty()) {
    m_messages.Error(Sjis("外部プログラム名を入力して下さい。"));
    return;
  }
  const bool onMemory = m_buttons[option_ctl::OnMemory]->isChecked();
  // Compared before the flag loop below overwrites ONMEMORY. The notice does not hold up the
  // saving, and without named files there is nothing to reload.
  if (onMemory != (m_options.ONMEMORY != 0) && m_filesNamed)
    m_messages.Information(Sjis("オンメモリ解析が変更されました。再読込して下さい。"));

  CAppOptions& o = m_options;
  o.VIEWPRG = viewer;
  o.VIEWAPL = ToNative(program);
  o.DIR = ToNative(m_edits[option_ctl::BaseFolder]->text());
  // Turns the selected index back into the listed value, so the list passed in must be built from
  // the same option name as in the constructor. Selecting "ALL", for instance, stores -1.
  const auto storeCount = [this](int id, const CountList& list, std::int32_t& option) {
    const int index = m_combos[id]->currentIndex();
    if (index >= 0) option = list.entries[static_cast<std::size_t>(index)].second;
  };
  storeCount(option_ctl::ViewerRows, CountListOf("FILENUM"), o.FILENUM);
  storeCount(option_ctl::ScreenLines, CountListOf("MAXOUTNUM"), o.MAXOUTNUM);
  storeCount(option_ctl::DetailRows, CountListOf("EDITNUM"), o.EDITNUM);
  // For options whose value is the list index itself; with nothing selected the stored value
  // remains.
  const auto storeIndex = [this](int id, std::int32_t& option) {
    if (m_combos[id]->currentIndex() >= 0) option = m_combos[id]->currentIndex();
  };
  storeIndex(option_ctl::ListMode, o.LISTMODE);
  storeIndex(option_ctl::JoinSeparator, o.CHKDELIM);
  for (const FlagBox& f : kSystemFlags) o.*f.flag = m_buttons[f.id]->isChecked() ? 1 : 0;
  for (const FlagBox& f : kDataFlags) o.*f.flag = m_buttons[f.id]->isChecked() ? 1 : 0;
  o.VIEWDLG = m_buttons[option_ctl::DetailPattern2]->isChecked() ? 1 : 0;
  // CHAR is derived from COMENT, so both change together or, without a selection, not at all.
  if (m_combos[option_ctl::CommentKind]->currentIndex() >= 0) {
    o.COMENT = m_combos[option_ctl::CommentKind]->currentIndex();
    o.CHAR = CommentCharFor(o.COMENT);
  }
  storeIndex(option_ctl::NullKind, o.NULL_);
  // Closes the dialog with the accepted result, which is what makes the caller go on to use the
  // new options.
  QDialog::accept();
}

}  // namespace tabulon
