/*
 * Reads facts about the machine from the C library, Qt, xdg-settings and /proc, and formats them
 * as text. Report gathers the single texts into one block; the methods are static and share no
 * state, so each can be called alone. A failed reading gives a substitute text, or false from
 * Memory, and does not stop the report. BrowserText runs a child process and makes its caller wait
 * for it.
 */
#include "app/sys_info.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <cstdio>

namespace tabulon {

QString CSysInfo::ComputerName() {
  char name[256] = {};
  // gethostname need not terminate a name it cuts short. Passing one byte less than the zeroed
  // buffer keeps the last byte 0.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
    return QStringLiteral("Error: Cannot recognize computer name.");
  return QString::fromLocal8Bit(name);
}

QString CSysInfo::UserName() {
  // The effective user id names the account whose rights the process has. The entry belongs to the
  // C library and a later call may overwrite it, so the name is copied at once.
  if (const struct passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && pw->pw_name[0])
    return QString::fromLocal8Bit(pw->pw_name);
  return QStringLiteral("Error: Cannot recognize user name.");
}

QString CSysInfo::OsText() {
  const QString name = QSysInfo::prettyProductName();
  if (name.isEmpty()) return QStringLiteral("Unknown OS Version");
  return QStringLiteral("OS : %1 %2 %3").arg(name, QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString CSysInfo::BrowserText() {
  // The desktop's default, as xdg-settings knows it; its entry's name when the
  // entry can be read.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-settings"));
  if (tool.isEmpty()) return QStringLiteral("UNDEFINE");
  QProcess process;
  process.start(tool, {QStringLiteral("get"), QStringLiteral("default-web-browser")});
  // waitForFinished is false both when the tool fails to start and when it takes over 2000 ms;
  // kill then ends one that is still running.
  if (!process.waitForFinished(2000) || process.exitCode() != 0) {
    process.kill();
    return QStringLiteral("UNDEFINE");
  }
  const QString id = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  if (id.isEmpty()) return QStringLiteral("UNDEFINE");
  // The entry's id remains as the text when its file is not found, cannot be opened or has no
  // Name= line.
  QString shown = id;
  const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
  QFile file(entry);
  if (!entry.isEmpty() && file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      // Translated names such as "Name[ja]=" do not match. Stopping at the first match keeps the
      // names of later sections from replacing it.
      if (line.startsWith("Name=")) {
        shown = QString::fromUtf8(line.mid(5)).trimmed();
        break;
      }
    }
  }
  return QStringLiteral("Browser : ") + shown;
}

bool CSysInfo::Memory(std::uint64_t& total, std::uint64_t& available) {
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return false;
  // The kernel counts in units of mem_unit bytes. Widening before the multiplication avoids
  // overflow where unsigned long has 32 bits.
  total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
  available = static_cast<std::uint64_t>(si.freeram) * si.mem_unit;
  // MemAvailable counts the cache the system would give up, as a user means "free".
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long kb;
      // A line reading "MemAvailable: 2048 kB" gives 2097152 bytes. Without such a line the
      // freeram figure stands.
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) available = static_cast<std::uint64_t>(kb) * 1024;
    }
    std::fclose(f);
  }
  return true;
}

namespace {
// For example, 8589934592 bytes are 8388608 after the first division and show as "8388.6 MB".
QString MegaBytes(const char* label, std::uint64_t bytes) {
  // Bytes / 1024 / 1000, as the report has always shown them.
  return QString::fromUtf8(label) + QString::asprintf(" : %3.1f MB", static_cast<double>(bytes) / 1024.0 / 1000.0);
}
}  // namespace

QString CSysInfo::PhysicalText(std::uint64_t bytes) { return MegaBytes("物理メモリ", bytes); }

QString CSysInfo::FreeText(std::uint64_t bytes) { return MegaBytes("空きメモリ", bytes); }

QString CSysInfo::DiskText(QChar letter, std::uint64_t bytes) {
  // Here all three divisions are by 1024, unlike MegaBytes: 5368709120 bytes show as "5.00 GB".
  return QStringLiteral("ドライブ %1 の空きDisk容量 : ").arg(letter) +
         QString::asprintf("%3.2f GB", static_cast<double>(bytes) / 1024.0 / 1024.0 / 1024.0);
}

QString CSysInfo::CurrentDiskText() {
  const QStorageInfo storage(QDir::currentPath());
  // Guards both values used below: front() needs a non-empty path, and bytesAvailable() is -1 for
  // an invalid storage, which the unsigned cast would make huge.
  if (!storage.isValid() || storage.rootPath().isEmpty()) return DiskText(QLatin1Char('?'), 0);
  return DiskText(storage.rootPath().front(), static_cast<std::uint64_t>(storage.bytesAvailable()));
}

QString CSysInfo::Report() {
  // Starting from 0 makes both figures print as 0.0 MB if Memory fails, since its result is not
  // tested.
  std::uint64_t total = 0, available = 0;
  Memory(total, available);
  // One arg call with all the texts fills the places in a single pass, so a "%1" inside a computer
  // or browser name is not replaced.
  return QStringLiteral(" Computer Name: %1\r\n User Name: %2\r\n %3\r\n %4\r\n %5    %6\r\n %7")
      .arg(ComputerName(), UserName(), OsText(), BrowserText(), PhysicalText(total), FreeText(available),
           CurrentDiskText());
}

QString VersionText() {
#ifdef TABULON_VERSION
  // QStringLiteral works at compile time, so the macro must expand to a quoted string literal.
  return QStringLiteral(TABULON_VERSION);
#else
  return QStringLiteral("Not Install");
#endif
}

QString CopyrightText() {
#ifdef TABULON_COPYRIGHT
  return QStringLiteral(TABULON_COPYRIGHT);
#else
  return QStringLiteral("Copyright (C) Pelmar");
#endif
}

}  // namespace tabulon
