/*
 * Shows the directory comparison dialog and starts its runs. The constructor fills the controls
 * from the option set and the stored folder settings, and registers the check boxes and push
 * buttons in a map under their dir_ctl ids, through which the later steps find them. A run first
 * stores folders, pattern and format in the shared CDirOptions, then hands the runner a separate
 * set of option values read from the controls. The exception text has no field of its own: it
 * lives in m_expent, and its check box only mirrors whether that text is empty. Closing the dialog
 * stores the folders again, whatever the result.
 */
#include "app/dir_search_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/drop_edit.h"
#include "app/expent_dlg.h"
#include "core/codec.h"
#include "settings/condition_apply.h"
#include "views/qt_text.h"

namespace tabulon {

// options, dir, dialogs and messages are kept as references, so they must outlive the dialog.
CDirSearchDlg::CDirSearchDlg(CAppOptions& options, CDirOptions& dir, IUiDialogs& dialogs, IMessagePort& messages,
                             Runner run, QWidget* parent)
    : QDialog(parent), m_options(options), m_dir(dir), m_dialogs(dialogs), m_messages(messages), m_run(std::move(run)) {
  setWindowTitle(QStringLiteral("ディレクトリ比較"));
  setFont(DialogFont());
  const CAppOptions& o = options;

  auto* folders = new QGridLayout;
  // Builds one row of label, drop field and browse button. The button goes into the map under
  // browseId, and its click handler keeps the field it belongs to.
  const auto folderRow = [&](int row, const char* label, int browseId, const std::string& path) {
    auto* field = new CDropEdit(true, this);
    field->setText(FromNative(path));
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter in the pattern field would
    // press one of them.
    browse->setAutoDefault(false);
    m_buttons.insert(browseId, browse);
    folders->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    folders->addWidget(field, row, 1);
    folders->addWidget(browse, row, 2);
    connect(browse, &QPushButton::clicked, this, [this, field] { Browse(field); });
    return field;
  };
  m_folderA = folderRow(0, "ディレクトリＡ", dir_ctl::ChooseFolderA, dir.DIRSEARCH1);
  m_folderB = folderRow(1, "ディレクトリＢ", dir_ctl::ChooseFolderB, dir.DIRSEARCH2);
  // The pattern is held in Shift-JIS, unlike the folder names above, which are in the file
  // system's own encoding; the two conversions must not be swapped.
  m_pattern = new QLineEdit(FromSjis(dir.DIRFILE), this);
  m_kind = new QComboBox(this);
  m_kind->addItems(FileKindLabels());
  // DIRKIND is a list index from 0 to 3; anything else, such as -1 or 4, shows the first format.
  m_kind->setCurrentIndex(dir.DIRKIND >= 0 && dir.DIRKIND <= 3 ? dir.DIRKIND : 0);
  folders->addWidget(new QLabel(QStringLiteral("検索ファイル名"), this), 2, 0);
  auto* patternRow = new QHBoxLayout;
  patternRow->addWidget(m_pattern, 1);
  patternRow->addWidget(new QLabel(QStringLiteral("ファイル形式"), this));
  patternRow->addWidget(m_kind);
  folders->addLayout(patternRow, 2, 1, 1, 2);

  // The id given here is the key that Values(), EditExceptions() and an automatic start look up,
  // so each box needs its own.
  const auto check = [this](int id, const char* text, bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    box->setChecked(on);
    m_buttons.insert(id, box);
    return box;
  };
  auto* mode = new QGroupBox(QStringLiteral("抽出モード"), this);
  auto* modeGrid = new QGridLayout(mode);
  // Directory runs always match whole lines; the box only says so.
  QCheckBox* simple = check(dir_ctl::Simple, "単純マッチング", true);
  // clicked comes from a user's click and not from setChecked(), so putting the tick back does not
  // call this handler again.
  connect(simple, &QCheckBox::clicked, simple, [simple] { simple->setChecked(true); });
  modeGrid->addWidget(simple, 0, 0);
  modeGrid->addWidget(check(dir_ctl::Information, "ｲﾝﾌｫﾒｰｼｮﾝ出力", o.INF != 0), 0, 1);
  modeGrid->addWidget(check(dir_ctl::ShowDifferences, "「差異」データ表示", o.DIFDISP != 0), 1, 0);
  modeGrid->addWidget(check(dir_ctl::LineOutput, "行単位で結果を出力", o.LINE != 0), 1, 1);
  modeGrid->addWidget(check(dir_ctl::ShowMissing, "「なし」データ表示", o.NONDISP != 0), 2, 0);
  m_expent = FromSjis(o.EXPENT);
  QCheckBox* exceptions = check(dir_ctl::Exceptions, "ﾁｪｯｸ対象外条件", !m_expent.isEmpty());
  // The click has already flipped the box when EditExceptions() runs; that method then sets it
  // from the text.
  connect(exceptions, &QCheckBox::clicked, this, [this] { EditExceptions(); });
  modeGrid->addWidget(exceptions, 2, 1);
  m_direction = new QComboBox(mode);
  m_direction->addItems({QStringLiteral("ディレクトリAを基準にディレクトリBを検索"),
                         QStringLiteral("ディレクトリBを基準にディレクトリＡを検索"),
                         QStringLiteral("双方向（Ａ→Ｂ＆Ｂ→Ａ）")});
  // The entries must stay in the order of the direction values, because Values() stores the list
  // index directly as EXECMODE.
  m_direction->setCurrentIndex(static_cast<int>(ClampDirection(o.EXECMODE)));
  modeGrid->addWidget(m_direction, 3, 0, 1, 2);
  auto* differences = new QPushButton(QStringLiteral("③差分を抽出"), mode);
  auto* agreements = new QPushButton(QStringLiteral("③一致を抽出"), mode);
  // Both run buttons share one handler and differ only in the mode it captures.
  for (auto [id, button, runMode] : {std::tuple{dir_ctl::ExtractDifferences, differences, Extract::Differences},
                                     std::tuple{dir_ctl::ExtractAgreements, agreements, Extract::Agreements}}) {
    button->setAutoDefault(false);
    m_buttons.insert(id, button);
    connect(button, &QPushButton::clicked, this, [this, runMode] { Run(runMode); });
  }
  modeGrid->addWidget(differences, 4, 0);
  modeGrid->addWidget(agreements, 4, 1);

  auto* others = new QHBoxLayout;
  others->addWidget(check(dir_ctl::OnMemory, "オンメモリ解析をする", o.ONMEMORY != 0));
  others->addWidget(check(dir_ctl::ResultToFile, "結果はファイルに出力する", o.TOFILE != 0));
  others->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folders);
  layout->addWidget(new QLabel(QStringLiteral("※ディレクトリ比較時は、単純マッチングモードになります。"), this));
  layout->addWidget(mode);
  layout->addLayout(others);
}

void CDirSearchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A condition file's automatic run clicks a run button once the dialog is up.
  if (const std::optional<int> command = TakeAutomaticStart(m_options)) {
    QAbstractButton* button = m_buttons.value(*command);
    // The zero timer puts the click off until the event loop runs again, after this show event has
    // been handled. With the button as its context, the click is dropped if the button is
    // destroyed first.
    QTimer::singleShot(0, button, [button] { button->click(); });
  }
}

void CDirSearchDlg::done(int result) {
  // Stored before the base call, which hides the dialog and emits its finished signals, so that
  // whoever reacts to them finds the new values.
  StoreFolders();
  QDialog::done(result);
}

void CDirSearchDlg::StoreFolders() {
  m_dir.DIRSEARCH1 = ToNative(m_folderA->text());
  m_dir.DIRSEARCH2 = ToNative(m_folderB->text());
  // A pattern Shift-JIS cannot carry would match nothing; keep the last good one.
  if (const std::optional<std::string> pattern = ToSjis(m_pattern->text())) m_dir.DIRFILE = *pattern;
  // The list always has a selected entry, so this index is in range for the next opening.
  m_dir.DIRKIND = m_kind->currentIndex();
}

// Collects the values for one run without changing m_options; the runner decides what becomes of
// them. The fixed box 単純マッチング is not among them.
DirRunValues CDirSearchDlg::Values() const {
  DirRunValues v;
  // The looked-up pointer is used unchecked, so every id passed here must have been registered by
  // the constructor.
  const auto on = [this](int id) { return m_buttons.value(id)->isChecked() ? 1 : 0; };
  v.TOFILE = on(dir_ctl::ResultToFile);
  v.INF = on(dir_ctl::Information);
  v.DIFDISP = on(dir_ctl::ShowDifferences);
  v.NONDISP = on(dir_ctl::ShowMissing);
  v.LINE = on(dir_ctl::LineOutput);
  // Exception text that Shift-JIS cannot represent leaves the option set's present EXPENT in force
  // for the run.
  v.EXPENT = ToSjis(m_expent).value_or(m_options.EXPENT);
  v.EXECMODE = m_direction->currentIndex();
  v.ONMEMORY = on(dir_ctl::OnMemory);
  return v;
}

void CDirSearchDlg::Run(Extract mode) {
  // The runner gets no folders or pattern as arguments, so they must be in m_dir before it is
  // called.
  StoreFolders();
  if (m_run) m_run(mode, Values());
}

void CDirSearchDlg::Browse(CDropEdit* field) {
  // An empty field starts the chooser in DIR, a filled one in its own folder. StartFolder replaces
  // either with the current folder when it no longer exists.
  const QString start = field->text().isEmpty() ? StartFolder(m_options.DIR) : StartFolder(ToNative(field->text()));
  if (const std::optional<QString> chosen = ChooseFolder(m_dialogs, QStringLiteral("フォルダ選択"), start))
    field->setText(*chosen);
}

void CDirSearchDlg::EditExceptions() {
  CExpentDlg dialog(this);
  dialog.SetText(m_expent);
  if (m_dialogs.RunModal(dialog)) m_expent = dialog.Text();
  // Undoes the flip made by the click. With no exceptions set, a click ticks the box; after Cancel
  // m_expent is still empty, so the tick goes away again.
  static_cast<QCheckBox*>(m_buttons.value(dir_ctl::Exceptions))->setChecked(!m_expent.isEmpty());
}

}  // namespace tabulon
