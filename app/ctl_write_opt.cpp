/*
 * Offers the choices for a condition file and hands them over through public fields. The
 * constructor builds check boxes and radio buttons from small tables and files them in maps under
 * their control numbers, which the handlers and accept() use to find them. Nothing reaches the
 * public fields until accept() has a file name; it then copies every choice and closes the dialog.
 */
#include "app/ctl_write_opt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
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

namespace tabulon {

CCtlWriteOpt::CCtlWriteOpt(bool haveFiles, bool haveDirectories, const QString& baseDir, IUiDialogs& dialogs,
                           IMessagePort& messages, QWidget* parent)
    : QDialog(parent),
      m_haveFiles(haveFiles),
      m_haveDirectories(haveDirectories),
      m_baseDir(baseDir),
      m_dialogs(dialogs),
      m_messages(messages) {
  setWindowTitle(QStringLiteral("マッチング条件の書き込みオプション"));
  setFont(DialogFont());

  auto* kinds = new QGroupBox(QStringLiteral("保存種別"), this);
  auto* kindsLayout = new QVBoxLayout(kinds);
  const std::pair<int, const char*> boxes[] = {{1140, "ファイル名、項目順番、比較項目番号"},
                                               {1128, "実行時のモードを保存する"},
                                               {1129, "オプション設定を保存する"},
                                               {1130, "差異明細オプションを保存する"},
                                               {1131, "ディレクトリ比較オプションンを保存する"}};
  // The numbers in this table must match those looked up below: operator[] on the map would insert
  // a null pointer for an unknown number, and the next call would go through it.
  for (const auto& [id, text] : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(text), kinds);
    box->setChecked(true);
    kindsLayout->addWidget(box);
    m_groups.insert(id, box);
  }
  // A group that needs both files, or both folders, cannot be chosen without them.
  if (!m_haveFiles) m_groups[1140]->setChecked(false);
  if (!m_haveDirectories) m_groups[1131]->setChecked(false);
  // clicked arrives after the box has already changed, so the handler takes the tick back.
  // setChecked() does not emit clicked, so this cannot call itself again.
  connect(m_groups[1140], &QCheckBox::clicked, this, [this] {
    if (!m_haveFiles) m_groups[1140]->setChecked(false);
  });
  connect(m_groups[1131], &QCheckBox::clicked, this, [this] {
    if (!m_haveDirectories) m_groups[1131]->setChecked(false);
  });

  auto* extended = new QGroupBox(QStringLiteral("拡張モード"), this);
  auto* extendedLayout = new QGridLayout(extended);
  const auto pair = [&](int row, int first, const char* firstText, int second, const char* secondText) {
    // Radio buttons with the same parent exclude one another by default. A button group for each
    // row keeps the three choices independent although all six buttons sit in one box.
    auto* group = new QButtonGroup(this);
    for (const auto& [id, text, column] : {std::tuple{first, firstText, 0}, std::tuple{second, secondText, 1}}) {
      auto* radio = new QRadioButton(QString::fromUtf8(text), extended);
      group->addButton(radio);
      extendedLayout->addWidget(radio, row, column);
      m_radios.insert(id, radio);
    }
    // The left button of a row is the default, so accept() gives 0 for all three values if nothing
    // is touched.
    m_radios[first]->setChecked(true);
  };
  pair(0, 1133, "自動実行を行わない", 1134, "自動実行する");
  pair(1, 1135, "ファイル比較", 1136, "ディレクトリ比較");
  pair(2, 1040, "差分を抽出する", 1042, "一致を抽出する");
  connect(m_radios[1133], &QRadioButton::toggled, this, [this](bool on) { EnableRunChoices(!on); });
  // Button 1133 was checked before the signal was connected, so the matching disabled state has to
  // be set once by hand.
  EnableRunChoices(false);

  m_name = new QLineEdit(this);
  m_name->setMinimumWidth(260);
  m_browse = new QPushButton(QStringLiteral("参照"), this);
  m_browse->setAutoDefault(false);
  connect(m_browse, &QPushButton::clicked, this, [this] {
    // The working directory is put back after the chooser returns, so browsing cannot change how
    // relative paths resolve elsewhere in the program.
    const QString saved = QDir::currentPath();
    // Browsing starts from the name already entered, or from the base directory if there is none.
    // A cancelled chooser leaves the field as it was.
    const QString initial = m_name->text().isEmpty() ? m_baseDir : m_name->text();
    const std::optional<QString> path = m_dialogs.ChooseSaveFile(
        QStringLiteral("条件ファイル書込"), QStringLiteral("条件ﾌｧｲﾙ(*.cif) (*.cif);;全てのﾌｧｲﾙ(*.*) (*)"), initial);
    QDir::setCurrent(saved);
    if (path) m_name->setText(*path);
  });
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("ファイル名"), this));
  nameRow->addWidget(m_name, 1);
  nameRow->addWidget(m_browse);

  QDialogButtonBox* buttons = OkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  auto* groupsRow = new QHBoxLayout;
  groupsRow->addWidget(kinds);
  groupsRow->addWidget(extended, 0, Qt::AlignTop);
  layout->addLayout(groupsRow);
  layout->addLayout(nameRow);
  layout->addWidget(buttons);
}

void CCtlWriteOpt::EnableRunChoices(bool on) {
  // Disabling keeps the selection, so accept() can store runKind or extraction as 1 even while
  // autoRun is 0.
  for (int id : {1135, 1136, 1040, 1042}) m_radios[id]->setEnabled(on);
}

void CCtlWriteOpt::accept() {
  // Returning before any field is written keeps the dialog open and the earlier results unchanged.
  if (m_name->text().isEmpty()) {
    m_messages.Error(Sjis("書き込みファイルを指定して下さい。"));
    return;
  }
  groups.files = m_groups[1140]->isChecked() ? 1 : 0;
  groups.mode = m_groups[1128]->isChecked() ? 1 : 0;
  groups.options = m_groups[1129]->isChecked() ? 1 : 0;
  groups.detail = m_groups[1130]->isChecked() ? 1 : 0;
  groups.directory = m_groups[1131]->isChecked() ? 1 : 0;
  autoRun = m_radios[1134]->isChecked() ? 1 : 0;
  runKind = m_radios[1136]->isChecked() ? 1 : 0;
  extraction = m_radios[1042]->isChecked() ? 1 : 0;
  // The extension is added to the result, not to the edit field: "cond" gives "cond.cif", while
  // "cond.txt" stays as typed.
  fileName = m_name->text();
  // A name typed without its extension would be hidden by the dialogs' *.cif filter.
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".cif");
  // Comes last because it closes the dialog and emits accepted(), whose receivers may read the
  // fields at once.
  QDialog::accept();
}

}  // namespace tabulon
