// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_host.h"

#include <QCoreApplication>
#include <cstdio>

#include "cli/cli_wording.h"
#include "engine/run_progress.h"

namespace halvren::cli {
namespace {

constexpr int kBarWidth = 30;
// A terminal bar is redrawn at most this often; every byte exchange reports progress.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string areaName(const std::string& area) {
  if (area == "F") return "FLASH";
  if (area == "E") return "EEPROM";
  return area;
}

// "F:12/2048" as the engine reports a FLASH or EEPROM transfer.
bool readProgress(const std::string& text, std::string& area, long& done, long& total) {
  if (text.size() < 4 || (text[0] != 'F' && text[0] != 'E') || text[1] != ':') return false;
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  char* end = nullptr;
  done = std::strtol(text.c_str() + 2, &end, 10);
  if (end != text.c_str() + slash) return false;
  total = std::strtol(text.c_str() + slash + 1, &end, 10);
  if (*end != '\0' || total <= 0) return false;
  area = text.substr(0, 1);
  return true;
}

}  // namespace

std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingBlank = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      pendingBlank = !line.empty();
      continue;
    }
    if (pendingBlank && line.back() != ' ') line += ' ';
    pendingBlank = false;
    line += c;
  }
  return line;
}

ConsoleHost::ConsoleHost(std::ostream& errors, bool quiet, bool terminal)
    : errors_(errors), quiet_(quiet), terminal_(terminal) {}

std::vector<std::string> ConsoleHost::takeHeldMessages() {
  std::vector<std::string> messages;
  messages.swap(held_);
  return messages;
}

void ConsoleHost::endProgressLine() {
  if (!barOpen_) return;
  errors_ << '\n' << std::flush;
  barOpen_ = false;
}

void ConsoleHost::setStatus(const std::string& text) {
  std::string area;
  long done = 0;
  long total = 0;
  if (readProgress(text, area, done, total)) return showProgress(area, done, total);
  // The configuration words take one exchange each: no progress worth a line.
  if (text.starts_with("CONF")) return;
  lastStatus_ = text;
  area_.clear();
}

void ConsoleHost::showProgress(const std::string& area, long done, long total) {
  if (quiet_) return;
  const Moment now = std::chrono::steady_clock::now();
  if (area != area_ || done <= 1) {
    endProgressLine();
    area_ = area;
    lastTenth_ = -1;
    lastDrawn_ = Moment{};
  }
  const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
  const int percent = static_cast<int>(fraction * 100.0);
  if (!terminal_) {
    const int tenth = percent / 10;
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    errors_ << areaName(area) << ' ' << percent << "% (" << done << '/' << total << ")\n" << std::flush;
    return;
  }
  if (done < total && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  // The bar and the time left are the whole run's (Program All's verify included); the
  // counts are the area's.
  const double whole = run_.running ? run_.fraction : fraction;
  const int filled = static_cast<int>(whole * kBarWidth);
  const std::string left = TimeLeftText(run_.running ? run_.secondsLeft : -1.0);
  char line[200];
  std::snprintf(line, sizeof line, "\r%-6s [%s%s] %3d%%  %ld/%ld  %s%s ", areaName(area).c_str(),
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kBarWidth - filled), '-').c_str(),
                static_cast<int>(whole * 100.0), done, total, left.c_str(), left.empty() ? "" : " left");
  errors_ << line << std::flush;
  barOpen_ = true;
}

// The engine yields after every byte it sends; an interrupt from the terminal needs the
// event loop far less often, and the loop runs between the answers anyway.
void ConsoleHost::yieldToEventLoop() {
  if (pacer_.serviceDue()) QCoreApplication::processEvents();
}

MessageAnswer ConsoleHost::ShowMessage(const std::string& text, MessageKind kind) {
  if (holding_) {
    held_.push_back(text);
    return kAnswerOk;
  }
  endProgressLine();
  // A warning's text says so itself.
  const char* label = kind == kMessageError ? "error: " : "";
  errors_ << "halvren-cli: " << label << subject_ << OneLine(text) << '\n' << std::flush;
  // No one is there to answer a question: the careful answer.
  return kind == kMessageQuestion ? kAnswerNo : kAnswerOk;
}

std::string ConsoleHost::selectModelAdvice(const std::string& model, const std::string& part) const {
  return SelectModelAdvice(model, part);
}

std::string ConsoleHost::AskText(const std::string&, const std::string&) { return {}; }

}  // namespace halvren::cli
