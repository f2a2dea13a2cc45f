#pragma once
// What the program holds while it runs, as the main window and its dialogs use
// it: the options, the two data files, the directory settings, and the ports. The
// application object owns it and sets the ports up.

#include <QString>
#include <string>

#include "app/dialog_port.h"
#include "core/app_options.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/option_table.h"
#include "core/ports.h"
#include "settings/ctrl_file.h"
#include "settings/reg_store.h"

namespace tabulon {

class CAppState {
 public:
  CAppState(const CAppState&) = delete;
  CAppState& operator=(const CAppState&) = delete;

  CAppOptions options;
  CDataFile fileA, fileB;
  CDirOptions dir;
  CCtrlFile ctrlFile;
  CDateConverter dates;
  std::string startDirectory;

  OptionRefs& Refs() { return m_refs; }
  IMessagePort& Messages() { return *m_messages; }
  IUiDialogs& Dialogs() { return *m_dialogs; }
  CRegStore& Store() { return m_store; }

  // The status bar's stars for a launch count.
  static QString RankStars(int launches);

 protected:
  explicit CAppState(ISettingsBackend& store) : m_store(store) {}
  ~CAppState() = default;

  OptionRefs m_refs{options, fileA, fileB, dir};
  CRegStore m_store;
  IMessagePort* m_messages = nullptr;
  IUiDialogs* m_dialogs = nullptr;
};

}  // namespace tabulon
