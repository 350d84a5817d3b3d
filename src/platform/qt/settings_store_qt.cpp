#include "platform/qt/settings_store_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <limits>
#include <memory>

namespace halvren {
namespace {

// Opened afresh for every call: what another program wrote meanwhile is read.
std::unique_ptr<QSettings> openStore() {
#ifdef _WIN32
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + kSettingsStoreName,
                                     QSettings::NativeFormat);
#else
  // NativeFormat on Unix is an INI file named after the organisation: "Tarvane Halvren.conf".
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsStoreName);
#endif
}

QString textKey(const std::string& name) { return QString::fromStdString(name); }

QString numberKey(const std::string& name) {
#ifdef _WIN32
  return QString::fromStdString(name);  // the registry value type tells the kinds apart
#else
  return QStringLiteral("Numbers/") + QString::fromStdString(name);
#endif
}

// In the INI file a name holds one value, as in the registry: writing one kind
// removes a value of the other kind under the same name.
void removeOtherKind([[maybe_unused]] QSettings& settings, [[maybe_unused]] const QString& otherKey) {
#ifndef _WIN32
  settings.remove(otherKey);
#endif
}

void storeText(QSettings& settings, const std::string& name, const std::string& text) {
  removeOtherKind(settings, numberKey(name));
  settings.setValue(textKey(name), QString::fromStdString(text));
  settings.sync();
}

void storeNumber(QSettings& settings, const std::string& name, std::int32_t value) {
  removeOtherKind(settings, textKey(name));
  settings.setValue(numberKey(name), static_cast<int>(value));
  settings.sync();
}

bool readableText(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return false;
  return value.toString().toUcs4().size() <= kMaxSettingTextLength;
}

bool readNumber(const QVariant& value, std::int32_t& number) {
#ifdef _WIN32
  // REG_DWORD comes back as int; a 64-bit value counts when it fits.
  if (value.typeId() == QMetaType::Int) {
    number = value.toInt();
    return true;
  }
  if (value.typeId() == QMetaType::UInt) {
    number = static_cast<std::int32_t>(value.toUInt());  // the DWORD's bits, as stored
    return true;
  }
  if (value.typeId() == QMetaType::LongLong) {
    const qlonglong wide = value.toLongLong();
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) return false;
    number = static_cast<std::int32_t>(wide);
    return true;
  }
  return false;
#else
  // The INI file holds every value as text; an int appears only while Qt still holds
  // a value this process wrote.
  if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Int) return false;
  bool ok = false;
  const int parsed = value.toString().toInt(&ok, 10);
  if (!ok) return false;
  number = parsed;
  return true;
#endif
}

}  // namespace

QString QtSettingsStore::location() { return openStore()->fileName(); }

void QtSettingsStore::EnsureSettingsKey() {
  const std::unique_ptr<QSettings> settings = openStore();
#ifdef _WIN32
  settings->childKeys();  // opening the key for writing creates it
#else
  const QFileInfo file(settings->fileName());
  if (file.exists()) return;
  QDir().mkpath(file.absolutePath());
  QFile created(file.absoluteFilePath());
  if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
#endif
}

std::string QtSettingsStore::ReadTextSetting(const std::string& name, const std::string& defaultText) {
  const std::unique_ptr<QSettings> settings = openStore();
  const QVariant value = settings->value(textKey(name));
  if (readableText(value)) return value.toString().toStdString();
  storeText(*settings, name, defaultText);
  return defaultText;
}

std::int32_t QtSettingsStore::ReadNumberSetting(const std::string& name, std::int32_t defaultValue) {
  const std::unique_ptr<QSettings> settings = openStore();
  std::int32_t number = 0;
  if (readNumber(settings->value(numberKey(name)), number)) return number;
  storeNumber(*settings, name, defaultValue);
  return defaultValue;
}

void QtSettingsStore::WriteTextSetting(const std::string& name, const std::string& text) {
  storeText(*openStore(), name, text);
}

void QtSettingsStore::WriteNumberSetting(const std::string& name, std::int32_t value) {
  storeNumber(*openStore(), name, value);
}

void QtSettingsStore::RemoveSetting(const std::string& name) {
  const std::unique_ptr<QSettings> settings = openStore();
  settings->remove(textKey(name));
  settings->remove(numberKey(name));
  settings->sync();
}

}  // namespace halvren
