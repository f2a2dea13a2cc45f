/*
 * Asks the desktop over the session bus to hold off the screen saver, and keeps the returned
 * cookie in m_cookie, where 0 means that no request is held, so that Restore or the destructor can
 * withdraw exactly that request.
 */
#include "app/screen_save.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace tabulon {
namespace {
QDBusInterface ScreenSaver() {
  return QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
}
}  // namespace

CScreenSave::~CScreenSave() { Restore(); }

void CScreenSave::SwitchOff() {
  if (m_cookie != 0 || !QDBusConnection::sessionBus().isConnected()) return;
  QDBusInterface saver = ScreenSaver();
  if (!saver.isValid()) return;
  const QDBusReply<uint> reply =
      saver.call(QStringLiteral("Inhibit"), QStringLiteral("Tabulon"), QStringLiteral("ファイルのマッチング中"));
  if (reply.isValid()) m_cookie = reply.value();
}

void CScreenSave::Restore() {
  if (m_cookie == 0) return;
  QDBusInterface saver = ScreenSaver();
  if (saver.isValid()) saver.call(QStringLiteral("UnInhibit"), m_cookie);
  // Cleared even if the service has gone, so that a later SwitchOff can ask again.
  m_cookie = 0;
}

}  // namespace tabulon
