// The status bar's CAP, NUM and SCRL panes on an X11 display (run under a
// virtual X server): they follow the keyboard's lock states.
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include "widget_fakes.h"
// Last: X11's headers define names (None, Bool, Status) that others use.
#include <X11/XKBlib.h>

using namespace tabulon;
using namespace tabulon::test;

class LockPanesTest : public FrameFixture {
  Q_OBJECT

 private slots:
  void panesFollowTheLockStates() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X11 display");
    QVERIFY(StartProgram());
    QLabel* caps = frame->findChild<QLabel*>(QStringLiteral("CAP"));
    QLabel* num = frame->findChild<QLabel*>(QStringLiteral("NUM"));
    QVERIFY(caps && num && frame->findChild<QLabel*>(QStringLiteral("SCRL")));
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const struct {
      unsigned int locked;
      QString caps;
    } steps[] = {{LockMask, QStringLiteral("CAP")}, {0, QString()}};
    for (const auto& step : steps) {
      XkbLockModifiers(display, XkbUseCoreKbd, LockMask, step.locked);
      XSync(display, False);
      frame->RefreshStatusPanes();
      QCOMPARE(caps->text(), step.caps);
      QCOMPARE(num->text(), QString());
    }
    EndProgram();
  }
};

QTEST_MAIN(LockPanesTest)
#include "lock_panes_test.moc"
