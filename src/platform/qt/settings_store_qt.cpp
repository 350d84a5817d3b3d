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
  // NativeFormat on Unix is an INI file named after the organisation: "Tarvane Halvren.conf".
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsStoreName);
}

QString textKey(const std::string& name) { return QString::fromStdString(name); }

QString numberKey(const std::string& name) {
  return QStringLiteral("Numbers/") + QString::fromStdString(name);
}

// In the INI file a name holds one value: writing one kind
// removes a value of the other kind under the same name.
void removeOtherKind(QSettings& settings, const QString& otherKey) {
  settings.remove(otherKey);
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
  // The INI file holds every value as text; an int appears only while Qt still holds
  // a value this process wrote.
  if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Int) return false;
  bool ok = false;
  const int parsed = value.toString().toInt(&ok, 10);
  if (!ok) return false;
  number = parsed;
  return true;
}

}  // namespace

QString QtSettingsStore::location() { return openStore()->fileName(); }

void QtSettingsStore::EnsureSettingsKey() {
  if (readOnly_) return;
  const std::unique_ptr<QSettings> settings = openStore();
  const QFileInfo file(settings->fileName());
  if (file.exists()) return;
  QDir().mkpath(file.absolutePath());
  QFile created(file.absoluteFilePath());
  if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
}

std::string QtSettingsStore::ReadTextSetting(const std::string& name, const std::string& defaultText) {
  const std::unique_ptr<QSettings> settings = openStore();
  const QVariant value = settings->value(textKey(name));
  if (readableText(value)) return value.toString().toStdString();
  if (readOnly_) return defaultText;
  storeText(*settings, name, defaultText);
  return defaultText;
}

std::int32_t QtSettingsStore::ReadNumberSetting(const std::string& name, std::int32_t defaultValue) {
  const std::unique_ptr<QSettings> settings = openStore();
  std::int32_t number = 0;
  if (readNumber(settings->value(numberKey(name)), number)) return number;
  if (readOnly_) return defaultValue;
  storeNumber(*settings, name, defaultValue);
  return defaultValue;
}

void QtSettingsStore::WriteTextSetting(const std::string& name, const std::string& text) {
  if (readOnly_) return;
  storeText(*openStore(), name, text);
}

void QtSettingsStore::WriteNumberSetting(const std::string& name, std::int32_t value) {
  if (readOnly_) return;
  storeNumber(*openStore(), name, value);
}

void QtSettingsStore::RemoveSetting(const std::string& name) {
  if (readOnly_) return;
  const std::unique_ptr<QSettings> settings = openStore();
  settings->remove(textKey(name));
  settings->remove(numberKey(name));
  settings->sync();
}

}  // namespace halvren
