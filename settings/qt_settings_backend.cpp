#include "settings/qt_settings_backend.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace tabulon {
namespace {

QString Key(const std::string& name) { return QString::fromStdString(name); }

// A name beside path that no file has yet.
std::string FreeName(const std::string& path) {
  std::string name = path + ".damaged";
  for (int n = 2; ::access(name.c_str(), F_OK) == 0; ++n) name = path + ".damaged-" + std::to_string(n);
  return name;
}

// Lines the settings reader skips or misreads without saying so: a section title
// without its "]" (the lines after it go to another section), a line that is
// neither a title nor NAME=VALUE, a value whose quote is never closed.
bool HasDamagedLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
    if (line[first] == '[') {
      if (line.back() != ']') return true;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == first) return true;
    bool quoted = false;
    for (std::size_t i = eq + 1; i < line.size(); ++i) {
      if (line[i] == '\\')
        ++i;  // an escaped character, a quote included
      else if (line[i] == '"')
        quoted = !quoted;
    }
    if (quoted) return true;
  }
  return false;
}

}  // namespace

CQtSettingsBackend::CQtSettingsBackend()
    : m_open([] { return std::make_unique<QSettings>("Pelmar", "Tabulon"); }), m_settings(m_open()) {
  NoteDamage();
}

void CQtSettingsBackend::NoteDamage() {
  // The file is read at the first question, and only then is its status known.
  // The damaged lines are skipped and every other value is read; the file itself
  // is kept, since writing over it would lose what the user had there.
  m_settings->allKeys();
  const std::string path = m_settings->fileName().toStdString();
  if (m_settings->status() == QSettings::FormatError || HasDamagedLine(path)) m_keptAs = FreeName(path);
}

CQtSettingsBackend::CQtSettingsBackend(const std::string& iniPath)
    : m_open([iniPath] { return std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat); }),
      m_settings(m_open()) {
  NoteDamage();
}

CQtSettingsBackend::~CQtSettingsBackend() = default;

bool CQtSettingsBackend::SetDamagedAside() {
  if (m_keptAs.empty() || m_setAside) return true;
  const std::string path = m_settings->fileName().toStdString();
  // Dropped first: a settings object still open on the file would write it back.
  m_settings.reset();
  const bool moved = ::rename(path.c_str(), m_keptAs.c_str()) == 0;
  m_settings = m_open();
  m_setAside = moved;
  return moved;
}

std::optional<StoredValue> CQtSettingsBackend::Get(const std::string& name) {
  if (!m_settings->contains(Key(name))) return std::nullopt;
  const QVariant v = m_settings->value(Key(name));
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = v.toByteArray();
    return StoredValue{StoredValue::Kind::Bytes,
                       std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
  }
  if (!v.canConvert<QString>()) return std::nullopt;
  return StoredValue{StoredValue::Kind::Text, v.toString().toStdString()};
}

bool CQtSettingsBackend::SetInt(const std::string& name, std::int32_t value) {
  if (!SetDamagedAside()) return false;
  m_settings->setValue(Key(name), value);
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::SetText(const std::string& name, const std::string& utf8) {
  if (!SetDamagedAside()) return false;
  m_settings->setValue(Key(name), QString::fromStdString(utf8));
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::SetBytes(const std::string& name, const std::string& bytes) {
  if (!SetDamagedAside()) return false;
  m_settings->setValue(Key(name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::Sync() {
  if (!SetDamagedAside()) return false;
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}

}  // namespace tabulon
