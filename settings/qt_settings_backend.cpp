#include "settings/qt_settings_backend.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace tabulon {
namespace {
QString Key(const std::string& name) { return QString::fromStdString(name); }
}  // namespace

CQtSettingsBackend::CQtSettingsBackend() : m_settings(std::make_unique<QSettings>("Pelmar", "Tabulon")) {}

CQtSettingsBackend::CQtSettingsBackend(const std::string& iniPath)
    : m_settings(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

CQtSettingsBackend::~CQtSettingsBackend() = default;

std::optional<StoredValue> CQtSettingsBackend::Get(const std::string& name) {
  // A damaged file reads as one without values: the program then runs with defaults.
  if (m_settings->status() == QSettings::FormatError || !m_settings->contains(Key(name))) return std::nullopt;
  const QVariant v = m_settings->value(Key(name));
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = v.toByteArray();
    return StoredValue{StoredValue::Kind::Bytes, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
  }
  if (!v.canConvert<QString>()) return std::nullopt;
  return StoredValue{StoredValue::Kind::Text, v.toString().toStdString()};
}

bool CQtSettingsBackend::SetInt(const std::string& name, std::int32_t value) {
  m_settings->setValue(Key(name), value);
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::SetText(const std::string& name, const std::string& utf8) {
  m_settings->setValue(Key(name), QString::fromStdString(utf8));
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::SetBytes(const std::string& name, const std::string& bytes) {
  m_settings->setValue(Key(name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return m_settings->status() == QSettings::NoError;
}

bool CQtSettingsBackend::Sync() {
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}

}  // namespace tabulon
