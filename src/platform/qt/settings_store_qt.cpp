// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/settings_store_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <iostream>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace halvren {
namespace {

// Opened afresh for every call: what another program wrote meanwhile is read.
std::unique_ptr<QSettings> openStore() {
  // NativeFormat on Unix is an INI file named after the organisation: "Tarvane Halvren.conf".
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsStoreName);
}

// Where openStore's file lies, found without opening it: QSettings reads its file as it
// is constructed, and would hang on a FIFO there. A store under a name nobody uses lies in
// the same folder, whatever QSettings::setPath chose, and has no file to read.
QString storeFilePath() {
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                        QStringLiteral("%1 location probe").arg(QString::fromUtf8(kSettingsStoreName)));
  return QFileInfo(probe.fileName()).absolutePath() + QStringLiteral("/%1.conf").arg(QString::fromUtf8(kSettingsStoreName));
}

// Why the store's file cannot be used (empty when it can, or when it does not exist yet).
std::string storeFileProblem(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  if (info.st_size > kMaxSettingsFileBytes)
    return "it is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
  return {};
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

QString QtSettingsStore::location() { return storeFilePath(); }

bool QtSettingsStore::usable() {
  const QString path = storeFilePath();
  const std::string problem = storeFileProblem(path);
  if (problem.empty()) return true;
  if (notedPath_ != path) {
    notedPath_ = path;
    std::cerr << kSettingsStoreName << ": the settings file " << path.toStdString() << " is not used, since " << problem
              << "; the default settings apply and nothing is saved." << std::endl;
  }
  return false;
}

void QtSettingsStore::EnsureSettingsKey() {
  if (readOnly_) return;
  const QFileInfo file(storeFilePath());
  if (file.exists() || file.isSymLink()) return;
  QDir().mkpath(file.absolutePath());
  QFile created(file.absoluteFilePath());
  if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
}

std::string QtSettingsStore::ReadTextSetting(const std::string& name, const std::string& defaultText) {
  if (!usable()) return defaultText;
  const std::unique_ptr<QSettings> settings = openStore();
  const QVariant value = settings->value(textKey(name));
  if (readableText(value)) return value.toString().toStdString();
  if (readOnly_) return defaultText;
  storeText(*settings, name, defaultText);
  return defaultText;
}

std::string QtSettingsStore::ReadOptionalTextSetting(const std::string& name) {
  if (!usable()) return {};
  const QVariant value = openStore()->value(textKey(name));
  return readableText(value) ? value.toString().toStdString() : std::string();
}

std::int32_t QtSettingsStore::ReadNumberSetting(const std::string& name, std::int32_t defaultValue) {
  if (!usable()) return defaultValue;
  const std::unique_ptr<QSettings> settings = openStore();
  std::int32_t number = 0;
  if (readNumber(settings->value(numberKey(name)), number)) return number;
  if (readOnly_) return defaultValue;
  storeNumber(*settings, name, defaultValue);
  return defaultValue;
}

void QtSettingsStore::WriteTextSetting(const std::string& name, const std::string& text) {
  if (!readOnly_ && usable()) storeText(*openStore(), name, text);
}

void QtSettingsStore::WriteNumberSetting(const std::string& name, std::int32_t value) {
  if (!readOnly_ && usable()) storeNumber(*openStore(), name, value);
}

void QtSettingsStore::RemoveSetting(const std::string& name) {
  if (readOnly_ || !usable()) return;
  const std::unique_ptr<QSettings> settings = openStore();
  settings->remove(textKey(name));
  settings->remove(numberKey(name));
  settings->sync();
}

}  // namespace halvren
