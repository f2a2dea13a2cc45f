#include "app/tabulon_app.h"

#include <QDir>
#include <QFileInfo>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/str_format.h"
#include "views/qt_text.h"
#include "views/result_view.h"

namespace tabulon {

CTabulonApp::CTabulonApp(ISettingsBackend& store, IMessagePort* messages, IUiDialogs* dialogs) : CAppState(store) {
  if (!messages) m_ownMessages = std::make_unique<CQtMessages>();
  if (!dialogs) m_ownDialogs = std::make_unique<CQtDialogs>(nullptr, &options.DIR);
  m_messages = messages ? messages : m_ownMessages.get();
  m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
}

CTabulonApp::~CTabulonApp() = default;

QRect CTabulonApp::FitRect(const QRect& saved, const QSize& screen) {
  // Rectangles here are (left, top, right, bottom) as the settings keep them.
  const QRect s(0, 0, screen.width(), screen.height());
  const QRect i = saved.intersected(s);
  if (i.isEmpty()) return QRect(0, 0, 0, 0);
  if (i != saved) return QRect(QPoint(0, 0), QPoint(i.right(), i.bottom()));
  return saved;
}

QString CTabulonApp::RankMessage(int launches) {
  const char* rank = launches == 50     ? "初級"
                     : launches == 100  ? "中級"
                     : launches == 500  ? "上級"
                     : launches == 1000 ? "スペシャリスト"
                                        : nullptr;
  if (!rank) return QString();
  return QStringLiteral("おめでとうございます！\nランクが《%1》になりました！").arg(QString::fromUtf8(rank));
}

QString CAppState::RankStars(int launches) {
  return launches >= 1000  ? QStringLiteral("****")
         : launches >= 500 ? QStringLiteral("***")
         : launches >= 100 ? QStringLiteral("**")
         : launches >= 50  ? QStringLiteral("*")
                           : QString();
}

bool CTabulonApp::IsServerSwitch(const QString& arg) {
  // The object-broker switches mean nothing here; any other argument is a file,
  // an absolute path starting with "/" included.
  static const QStringList names = {QStringLiteral("embedding"),  QStringLiteral("automation"),
                                    QStringLiteral("register"),   QStringLiteral("regserver"),
                                    QStringLiteral("unregister"), QStringLiteral("unregserver")};
  if (!arg.startsWith(QLatin1Char('-')) && !arg.startsWith(QLatin1Char('/'))) return false;
  return names.contains(arg.mid(1).toLower());
}

bool CTabulonApp::InitInstance(const QStringList& arguments, const QRect& screen) {
  startDirectory = QDir::currentPath().toStdString();
  m_store.LoadAll(m_refs);
  options.TOFILE = 0;  // never kept between runs
  // The Windows default, stored by earlier versions, names no folder here.
  if (options.DIR == kWindowsDefaultFolder) options.DIR = DefaultFolder();

  const QRect saved(QPoint(options.PosLeft, options.PosTop), QPoint(options.PosRigh - 1, options.PosBottom - 1));
  const QRect fitted = FitRect(saved, screen.size());

  m_frame = std::make_unique<CMainFrame>(*this);
  if (m_ownMessages) m_ownMessages->SetParent(m_frame.get());
  if (m_ownDialogs) m_ownDialogs->SetParent(m_frame.get());
  m_frame->CreateFrame();

  // A file named on the command line opens as the result text; the switches of
  // object linking and registration mean nothing here. A condition file (as the
  // file manager passes it) is applied instead, once the window is up.
  QString conditionFile, openFailure;
  for (const QString& arg : arguments) {
    if (IsServerSwitch(arg)) continue;
    if (arg.endsWith(QStringLiteral(".cif"), Qt::CaseInsensitive)) {
      // Named from the folder the program started in, which it leaves for DIR.
      conditionFile = QFileInfo(arg).absoluteFilePath();
      break;
    }
    // A file that cannot be opened is reported once the window is up; the
    // program still starts, with an empty result text.
    if (QFileInfo(arg).isDir() || m_frame->OpenReport(arg) == CTabulonView::OpenResult::Failed) openFailure = arg;
    break;
  }
  // The rectangle places the window's frame, title bar included (setGeometry would
  // put the client area there and the title bar above the screen).
  const QRect place = fitted.isEmpty() ? QRect(0, 0, 750, 530) : fitted;
  m_frame->PlaceFrame(place);
  m_frame->RefreshCheckMarks();
  // The files of the last session load once the window is up, so a file that is
  // gone is reported over the window, not before it exists.
  if (options.FILESAVE != 0) m_frame->RunCommand(cmd::Reload);

  ++options.Mode1;
  const QString rank = RankMessage(options.Mode1);
  if (!rank.isEmpty()) {
    const std::optional<std::string> sjis = ToSjis(rank);
    if (sjis) Messages().Information(*sjis);
  }
  // DIR becomes the current directory; a folder that does not exist here (the
  // Windows default ".\") leaves it as it is.
  const QString dirText = FromNative(options.DIR);
  if (QDir(dirText).exists()) QDir::setCurrent(dirText);
  if (!openFailure.isEmpty()) {
    const std::optional<std::string> path = ToSjis(openFailure);
    Messages().Error(StrFormatS(Sjis("%s ファイルがオープン出来ませんでした。"),
                                path ? path->c_str() : openFailure.toStdString().c_str()));
  }
  // Said once, when the window is up: the program runs on what could be read.
  if (const std::string keptAs = m_store.Backend().DamagedKeptAs(); !keptAs.empty()) {
    Messages().Error(StrFormatS(Sjis("設定ファイルの一部が壊れていたため、読めた設定だけで起動しました。\n"
                                     "元のファイルは %s として残します。"),
                                PathForMessage(keptAs).c_str()));
  }
  if (!conditionFile.isEmpty()) m_frame->ApplyCondition(conditionFile);
  return true;
}

void CTabulonApp::ExitInstance() {
  fileA.CloseViewer();
  fileB.CloseViewer();
  QDir::setCurrent(QString::fromStdString(startDirectory));
  m_store.SaveAll(m_refs);
}

}  // namespace tabulon
