/*
 * Fills the dialog once, in the constructor, from values handed in by the caller, and afterwards
 * reacts to button clicks. The Readme and home page buttons both end in Open(), which passes a URL
 * to the dialogs port and turns a failure into one error message. The two ports are kept as
 * references and used at click time, so they must outlive the dialog. The settings store is read
 * during construction and not kept.
 */
#include "app/about_dlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/command_icons.h"
#include "app/dialog_parts.h"
#include "app/sys_info.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/str_format.h"
#include "views/qt_text.h"

namespace tabulon {

CAboutDlg::CAboutDlg(int launches, const QString& startDirectory, const QString& report, ISettingsBackend& store,
                     IUiDialogs& dialogs, IMessagePort& messages, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_messages(messages), m_startDirectory(startDirectory) {
  setWindowTitle(QStringLiteral("バージョン情報 Tabulon"));
  setFont(DialogFont());
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  auto* name = new QLabel(QStringLiteral("Tabulon"), this);
  m_version = new QLabel(QStringLiteral("ver ") + VersionText(), this);
  m_copyright = new QLabel(CopyrightText(), this);
  m_report = new QPlainTextEdit(this);
  m_report->setReadOnly(true);
  // Works on a copy, since the caller's report is const, and reduces its CRLF line ends to LF for
  // the text box.
  QString shown = report;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_report->setPlainText(shown);
  m_report->setMinimumSize(420, 120);
  m_launches = new QLabel(QString::asprintf("(%d）", launches), this);
  m_launches->setAlignment(Qt::AlignCenter);
  m_readme = new QPushButton(QStringLiteral("Readme表示"), this);
  m_homePage = new QPushButton(QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ"), this);
  // Without auto-default, a focused link button does not take over the Enter key, which stays with
  // OK.
  for (QPushButton* b : {m_readme, m_homePage}) b->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  connect(m_readme, &QPushButton::clicked, this, [this] {
    // The list is built and checked at click time, so a Readme that appears while the dialog is
    // open is still found. The first existing path wins.
    const QStringList candidates = ReadmeCandidates(m_startDirectory);
    for (const QString& path : candidates) {
      if (QFileInfo::exists(path)) {
        Open(path, QUrl::fromLocalFile(path), true);
        return;
      }
    }
    // With no Readme found, the message names the first place searched, the start directory.
    Open(candidates.first(), QUrl::fromLocalFile(candidates.first()), false);
  });
  // The address is looked up here, while store is at hand, and captured by value; a later change
  // of the setting does not reach an open dialog.
  connect(m_homePage, &QPushButton::clicked, this,
          [this, address = HomePage(store)] { Open(address, QUrl(address), true); });

  auto* head = new QHBoxLayout;
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(m_version);
  texts->addWidget(m_copyright);
  head->addLayout(texts, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(ok);
  side->addWidget(m_readme);
  side->addWidget(m_homePage);
  side->addStretch();
  head->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(m_report);
  layout->addWidget(m_launches);
}

QStringList CAboutDlg::ReadmeCandidates(const QString& startDirectory) {
  // This entry is unconditional, so the list is never empty and the click handler may call
  // first().
  QStringList out = {QDir(startDirectory).filePath(QStringLiteral("Readme.txt"))};
#ifdef TABULON_DATA_DIR
  out << QStringLiteral(TABULON_DATA_DIR "/Readme.txt");
#endif
  out << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tabulon/Readme.txt"));
#ifdef TABULON_SOURCE_DIR
  out << QStringLiteral(TABULON_SOURCE_DIR "/resources/Readme.txt");
#endif
  return out;
}

QString CAboutDlg::HomePage(ISettingsBackend& store) {
  const std::optional<StoredValue> stored = store.Get("HomePage");
  // A missing value, a value of another kind and an empty text all fall through to the built-in
  // address.
  if (stored && stored->kind == StoredValue::Kind::Text && !stored->data.empty())
    return QString::fromStdString(stored->data);
  return QStringLiteral(TABULON_HOMEPAGE);
}

void CAboutDlg::Open(const QString& shown, const QUrl& url, bool exists) {
  // A file known to be missing never reaches the port. The message then ends in (2), while a URL
  // that the port could not open ends in (0).
  if (exists && m_dialogs.OpenUrl(url)) return;
  // The dialog stays open; the user learns which file or address failed.
  m_messages.Error(StrFormatS(Sjis("表示ファイル<%s>が起動出来ませんでした。(%d)"),
                              PathForDisplay(ToNative(shown)).c_str(), exists ? 0 : 2));
}

}  // namespace tabulon
