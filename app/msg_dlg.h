#pragma once
// The progress window of a run: file texts, phase, progress bar, counts, a looping
// animation and "中止". It blocks the rest of the program while it is shown; its
// message pump keeps the windows painted and the cancel button working.

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

#include "core/ports.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tabulon {

class CElidedLabel;

class CMsgDlg : public QDialog, public IProgressPort {
  Q_OBJECT

 public:
  CMsgDlg(QWidget* owner, IMessagePort& messages);

  void Create() override;
  void Destroy() override;
  void SetFileTexts(const std::string& base, const std::string& other) override;
  void SetMessageText(const std::string& text) override;
  void SetProgressRange(std::int32_t range) override;
  void SetProgressPos(std::int32_t pos) override;
  void SetLineCount(std::int32_t count) override;
  void SetExtractCount(std::int32_t count) override;
  void ShowCounts() override;
  void SetCaption(const std::string& text) override;
  void PumpMessages() override;
  bool CancelRequested() override { return m_cancel; }

  // Runs before each pump (the result view shows what was gathered).
  void SetBeforePump(std::function<void()> f) { m_beforePump = std::move(f); }
  // The "中止" button and Esc: asks, and sets the cancel request by the answer.
  void AskCancel();

 protected:
  void reject() override { AskCancel(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  IMessagePort& m_messages;
  CElidedLabel* m_base;
  CElidedLabel* m_other;
  QLabel* m_message;
  QLineEdit* m_lines;
  QLineEdit* m_extracted;
  QProgressBar* m_bar;
  QPushButton* m_cancelButton;
  bool m_cancel = false;
  std::function<void()> m_beforePump;
  QElapsedTimer m_sincePump;        // since before-pump work last ran
  QElapsedTimer m_sinceEvents;      // since events were last processed
  std::int32_t m_extractCount = 0;  // shown at the next pump
  std::int32_t m_progressPos = 0;   // shown at the next pump
};

}  // namespace tabulon
