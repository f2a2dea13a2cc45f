#include "app/msg_dlg.h"

#include "app/elided_label.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/codec.h"
#include "views/qt_text.h"

namespace tabulon {
namespace {

// Eight frames of 48 x 45 pixels, 200 ms each: a sheet of paper with a magnifier
// moving along its lines, looping for as long as the window is open.
class Animation : public QWidget {
 public:
  explicit Animation(QWidget* parent) : QWidget(parent) {
    setFixedSize(48, 45);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
      m_frame = (m_frame + 1) % 8;
      update();
    });
    timer->start(200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(6, 2, 28, 38);
    for (int i = 0; i < 6; ++i) p.drawLine(10, 8 + 5 * i, 30, 8 + 5 * i);
    const int row = m_frame < 4 ? m_frame : 7 - m_frame;
    const QPointF centre(18 + 4 * (m_frame % 4), 10 + 7 * row);
    p.setBrush(QColor(120, 180, 255, 120));
    p.setPen(QPen(QColor(40, 70, 140), 2));
    p.drawEllipse(centre, 7, 7);
    p.drawLine(centre + QPointF(5, 5), centre + QPointF(11, 11));
  }

 private:
  int m_frame = 0;
};

}  // namespace

CMsgDlg::CMsgDlg(QWidget* owner, IMessagePort& messages) : QDialog(owner), m_messages(messages) {
  setWindowTitle(QStringLiteral("ファイルチェック中"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  m_base = new CElidedLabel(this);
  m_other = new CElidedLabel(this);
  m_message = new QLabel(QStringLiteral("ファイルをチェックしています。"), this);
  m_lines = new QLineEdit(this);
  m_extracted = new QLineEdit(this);
  for (QLineEdit* e : {m_lines, m_extracted}) {
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setText(QStringLiteral("0"));
  }
  m_bar = new QProgressBar(this);
  m_bar->setTextVisible(false);
  m_cancelButton = new QPushButton(QStringLiteral("中止"), this);
  connect(m_cancelButton, &QPushButton::clicked, this, &CMsgDlg::AskCancel);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new Animation(this), 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(new QLabel(QStringLiteral("基準ファイル："), this), 0, 1);
  grid->addWidget(m_base, 0, 2, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("検索ファイル："), this), 1, 1);
  grid->addWidget(m_other, 1, 2, 1, 3);
  grid->addWidget(m_message, 2, 1, 1, 4);
  grid->addWidget(m_bar, 3, 0, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("行数"), this), 4, 1, Qt::AlignRight);
  grid->addWidget(m_lines, 4, 2);
  grid->addWidget(new QLabel(QStringLiteral("抽出件数"), this), 4, 3, Qt::AlignRight);
  grid->addWidget(m_extracted, 4, 4);
  grid->addWidget(m_cancelButton, 5, 4);
  setMinimumWidth(460);
}

void CMsgDlg::Create() {
  m_cancel = false;
  m_extractCount = 0;
  m_progressPos = 0;
  ShowCounts();
  m_sinceEvents.invalidate();
  adjustSize();
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  show();
  raise();
  repaint();
}

void CMsgDlg::Destroy() {
  ShowCounts();
  hide();
}

void CMsgDlg::ShowCounts() {
  const QString text = QString::number(m_extractCount);
  if (m_extracted->text() != text) m_extracted->setText(text);
  m_bar->setValue(m_progressPos);
}

void CMsgDlg::SetFileTexts(const std::string& base, const std::string& other) {
  m_base->SetFullText(FromSjis(base));
  m_other->SetFullText(FromSjis(other));
  repaint();
}

void CMsgDlg::SetMessageText(const std::string& text) {
  m_message->setText(FromSjis(text));
  repaint();
}

void CMsgDlg::SetProgressRange(std::int32_t range) {
  m_bar->setRange(0, range > 0 ? range : 0);
  m_bar->setValue(m_progressPos);
}
void CMsgDlg::SetProgressPos(std::int32_t pos) {
  // The bar repaints itself at once for every visible step, a few hundred times a
  // run; it takes the position when the window is next repainted instead.
  m_progressPos = pos;
}
void CMsgDlg::SetLineCount(std::int32_t count) { m_lines->setText(QString::number(count)); }
void CMsgDlg::SetExtractCount(std::int32_t count) {
  // Called for every reported line: the field takes the count when the window is
  // next repainted.
  m_extractCount = count;
}
void CMsgDlg::SetCaption(const std::string& text) { setWindowTitle(FromSjis(text)); }

void CMsgDlg::PumpMessages() {
  // Each pass asks a hundred times or more; repainting the window each time would
  // cost more than the matching, while a click waits at most this long.
  if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 30) return;
  m_sinceEvents.start();
  ShowCounts();
  // Putting gathered text into the view lays it out and repaints it; a few times a
  // second is enough to watch, and every pump would cost more than the matching.
  if (m_beforePump && (!m_sincePump.isValid() || m_sincePump.elapsed() >= 250)) {
    m_beforePump();
    m_sincePump.start();
  }
  // The window is application-modal, so only it takes input; the rest just repaints.
  QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void CMsgDlg::AskCancel() {
  static const std::string question = Sjis("中止します。\nよろしいですか？");
  m_cancel = m_messages.AskYesNo(question);
}

void CMsgDlg::closeEvent(QCloseEvent* event) {
  // There is no close box: a run ends through "中止" only.
  event->ignore();
}

}  // namespace tabulon
