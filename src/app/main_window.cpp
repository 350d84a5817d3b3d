// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QStatusBar>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/file_drop.h"
#include "app/file_filter.h"
#include "app/go_to_address.h"
#include "app/run_progress_display.h"
#include "app/window_layout.h"
#include "app/window_placement.h"
#include "app/port_settings.h"
#include "buffer/hex_commands.h"
#include "platform/app_identity.h"
#include "buffer/qt/buffer_view.h"
#include "devices/active_model.h"
#include "devices/model_restore.h"
#include "devices/programming_voltage.h"
#include "engine/engine.h"
#include "devices/qt/config_bits_dialog.h"
#include "buffer/checksum.h"
#include "devices/qt/model_dialog.h"
#include "ui/about_box.h"
#include "ui/dialog_fonts.h"
#include "ui/input_box.h"
#include "ui/message_box.h"
#include "ui/theme_state.h"
#include "ui/window_themes.h"

namespace halvren {
namespace {

// The filled background lets the theme's palette colour the label. Vertical centring is always
// added to the alignment the caller gives.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setAutoFillBackground(true);
  return label;
}

// A value field: sunken, its text on the left.
QLabel* makeField(QWidget* parent, const char* name) {
  QLabel* label = makeLabel(parent, name, QString(), Qt::AlignLeft);
  // The indent keeps the text off the sunken frame. fittedText subtracts it on both sides when it
  // measures the room.
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setIndent(3);
  return label;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The text as it fits the field's width. A path loses the middle of its folders, so its
// file name stays whole; other text loses its end.
QString fittedText(const QLabel* field, const QString& text, bool isPath) {
  const QFontMetrics metrics(field->font());
  // The room for text is the contents width less the indent at each end; a negative indent counts
  // as zero.
  const int width = field->contentsRect().width() - 2 * std::max(field->indent(), 0);
  if (metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  // Text that is not a path, or has no slash, is cut at its end.
  if (!isPath || slash < 0) return metrics.elidedText(text, Qt::ElideRight, width);
  const QString ellipsis(QChar(0x2026));
  // The name keeps its slash, so "/home/x/a.hex" splits into folder "/home/x" and name "/a.hex",
  // and the result reads folder start, ellipsis, folder end, name.
  const QString name = text.mid(slash);
  const QString folder = text.left(slash);
  const int folderWidth = width - metrics.horizontalAdvance(ellipsis + name);
  // When even the ellipsis and the file name don't fit, the whole text is cut in its middle
  // instead.
  if (folderWidth < 0) return metrics.elidedText(text, Qt::ElideMiddle, width);
  // Half the room for the folder's start, the rest for its end.
  qsizetype head = 0, tail = 0;
  // head grows one character at a time while the folder's start fits in half the folder room.
  while (head < folder.size() &&
         metrics.horizontalAdvance(folder.left(head + 1)) <= folderWidth / 2)
    ++head;
  // tail then fills the room that is left from the folder's end, and it never takes characters
  // that head has already used.
  while (tail < folder.size() - head &&
         metrics.horizontalAdvance(folder.left(head) + folder.right(tail + 1)) <= folderWidth)
    ++tail;
  return folder.left(head) + ellipsis + folder.right(tail) + name;
}

// Shows `text` in the field, shortened to fit; the whole text is then the tooltip.
void showFitted(QLabel* field, const QString& text, bool isPath, const QString& normalTip) {
  const QString shown = fittedText(field, text, isPath);
  field->setText(shown);
  // The full text becomes the tooltip only when it was shortened; otherwise the caller's usual tip
  // stays.
  field->setToolTip(shown == text ? normalTip : text);
}

}  // namespace

// createControls must run before createMenus and placeControls, because those use view_, the
// buttons and the labels it builds. recent_ reads its list from the settings.
MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), recent_(state.settings) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setFont(windowFont());
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);
  createControls(client);
  createMenus();
  progress_ = new RunProgressDisplay(this);
  placeControls(client);
  placement_ = new WindowPlacement(this, state_.settings);
  // The window owns the drop filter as its parent. A drop is taken only while no run has locked
  // the window and no modal dialog is open.
  new FileDrop(
      this, [this] { return !locked() && QApplication::activeModalWidget() == nullptr; },
      [this](const QString& path) { openPath(path.toStdString()); });
  // Each path that a load or a save reports reaches fileNamed through this signal, which updates
  // the progress display and the recent files.
  connect(this, &MainWindow::loadedFileChanged, this, &MainWindow::fileNamed);
  // setStatus starts this one-shot timer with the time left until the next frame, so a precise
  // timer keeps the line close to the frame rate.
  statusTimer_.setSingleShot(true);
  statusTimer_.setTimerType(Qt::PreciseTimer);
  connect(&statusTimer_, &QTimer::timeout, this, &MainWindow::showStatus);
  // The wheel reaches MouseWheel only while this window is the active one.
  (new WheelHook(state_.settings, this))->followActivation(this, this);
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls(QWidget* client) {
  const QString hexTip = QStringLiteral("Click to open HEX file!");
  loadedFileCaption = makeLabel(client, "Label7", QStringLiteral("Loaded HEX File"), Qt::AlignHCenter);
  loadedFileCaption->setToolTip(hexTip);
  loadedFileField = makeField(client, "label_hex");
  loadedFileField->setToolTip(hexTip);

  // The two arrays run in parallel: button i gets caption i, handler i and the object name
  // Command(i+1).
  const char* captions[5] = {"Program All", "Read All", "Erase All", "Blank Check", "Verify"};
  void (MainWindow::*starts[5])() = {&MainWindow::programAllCommand, &MainWindow::readAllRequested, &MainWindow::eraseAllRequested,
                                &MainWindow::blankCheckRequested, &MainWindow::verifyRequested};
  for (int i = 0; i < 5; ++i) {
    operationButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), client);
    operationButtons[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    // The buttons take focus from Tab only, so a mouse click does not move the focus onto them.
    operationButtons[i]->setFocusPolicy(Qt::TabFocus);
    connect(operationButtons[i], &QPushButton::clicked, this, starts[i]);
  }

  const QString modelTip = QStringLiteral("Click to change microcontroller model!");
  modelCaption = makeLabel(client, "Label1", QStringLiteral("Microcontroller Model"), Qt::AlignHCenter);
  modelLabel = makeLabel(client, "label_ime", QString(), Qt::AlignHCenter);
  sizesLabel = makeLabel(client, "label_info", QString(), Qt::AlignHCenter);
  for (QLabel* label : {modelCaption, modelLabel, sizesLabel}) label->setToolTip(modelTip);

  // The view works on the state's buffer and is given this window.
  view_ = new BufferView(client, state_.buffer, *this);
  for (QLabel* heading : {view_->flashCaption, view_->eepromCaption}) {
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
  }
  for (QLabel* heading : view_->configCaptions) heading->setAutoFillBackground(true);

  vppSwitch = makeLabel(client, "label_vpp", QStringLiteral("Test Vpp"), Qt::AlignHCenter);
  vppSwitch->setFrameStyle(QFrame::Panel | QFrame::Raised);
  vppSwitch->setToolTip(
      QStringLiteral("Click to turn ON/OFF Vpp (and Vdd) voltages for the purpose of adjusting Vpp voltage!"));
  statusCaption = makeLabel(client, "Label5", QStringLiteral("Status"), Qt::AlignHCenter);
  statusLine = makeField(client, "label_status");

  // These labels act as buttons: eventFilter below turns a left-button release on any of them into
  // its command.
  for (QLabel* clickable : {loadedFileCaption, loadedFileField, modelCaption, modelLabel, sizesLabel, vppSwitch}) {
    clickable->setCursor(Qt::PointingHandCursor);
    clickable->installEventFilter(this);
  }
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*handler)()) {
  // The handler hangs on triggered, so it runs when the user picks the item or when trigger is
  // called, but not when the checked state is set.
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void MainWindow::createMenus() {
  // The menus sit at fixed indices that the code below relies on: 0 File, 1 Tools, 2 Options, 3
  // Help.
  const char* names[4] = {"menufile", "menutools", "menuoptions", "menuhelp"};
  const char* captions[4] = {"&File", "&Tools", "&Options", "Help"};
  for (int i = 0; i < 4; ++i) {
    menus_[i] = menuBar()->addMenu(QString::fromLatin1(captions[i]));
    menus_[i]->setObjectName(QString::fromLatin1(names[i]));
    menus_[i]->menuAction()->setObjectName(QString::fromLatin1(names[i]));
  }
  // Items with a shortcut are gathered in keyedItems_, so disable and enable switch each of them
  // one by one as well as the menu titles.
  const auto keyed = [this](QAction* item, const QKeySequence& key) {
    item->setShortcut(key);
    keyedItems_.push_back(item);
  };
  addItem(menus_[0], "menuclear", QStringLiteral("&Clear Buffer"), &MainWindow::ClearBuffer);
  keyed(addItem(menus_[0], "menuopen", QStringLiteral("&Open HEX File"), &MainWindow::openHexFileCommand),
        QKeySequence::Open);
  keyed(addItem(menus_[0], "menusave", QStringLiteral("&Save Buffer As"), &MainWindow::saveBufferAsCommand),
        QKeySequence::Save);
  recentMenu_ = menus_[0]->addMenu(QStringLiteral("Recent &Files"));
  recentMenu_->setObjectName(QStringLiteral("menurecent"));
  recentMenu_->menuAction()->setObjectName(QStringLiteral("menurecent"));
  // Before Recent Files opens, files that are no longer on disk are dropped from it.
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::dropMissingRecent);
  fillRecentMenu();

  keyed(addItem(menus_[1], "menuprogram", QStringLiteral("&Program All"), &MainWindow::programAllCommand),
        QKeySequence(Qt::CTRL | Qt::Key_P));
  keyed(addItem(menus_[1], "menuread", QStringLiteral("&Read All"), &MainWindow::readAllRequested),
        QKeySequence(Qt::CTRL | Qt::Key_R));
  keyed(addItem(menus_[1], "menuerase", QStringLiteral("&Erase All"), &MainWindow::eraseAllRequested),
        QKeySequence(Qt::CTRL | Qt::Key_E));
  keyed(addItem(menus_[1], "menublank", QStringLiteral("&Blank Check"), &MainWindow::blankCheckRequested),
        QKeySequence(Qt::CTRL | Qt::Key_B));
  keyed(addItem(menus_[1], "menuverify", QStringLiteral("&Verify"), &MainWindow::verifyRequested),
        QKeySequence(Qt::CTRL | Qt::Key_V));
  addItem(menus_[1], "menuconfigbits", QStringLiteral("&Configuration Bits..."), &MainWindow::showConfigBits);
  menus_[1]->addSeparator();
  verifyAfterProgrammingItem_ = menus_[1]->addAction(QStringLiteral("Verify after Programming"));
  verifyAfterProgrammingItem_->setObjectName(QStringLiteral("menuverifyafter"));
  verifyAfterProgrammingItem_->setCheckable(true);
  // triggered, unlike toggled, comes only from the user.
  connect(verifyAfterProgrammingItem_, &QAction::triggered, this, &MainWindow::verifyAfterProgrammingToggled);
  programOnFileChangeItem_ = menus_[1]->addAction(QStringLiteral("Program on File Change"));
  programOnFileChangeItem_->setObjectName(QStringLiteral("menuprogramonchange"));
  programOnFileChangeItem_->setCheckable(true);
  connect(programOnFileChangeItem_, &QAction::triggered, this, &MainWindow::programOnFileChangeToggled);
  menus_[1]->addSeparator();
  keyed(addItem(menus_[1], "menugoto", QStringLiteral("&Go to Address..."), &MainWindow::goToAddress),
        QKeySequence(Qt::CTRL | Qt::Key_G));

  addItem(menus_[2], "menumodel", QStringLiteral("Change Microcontroller Model"), &MainWindow::changeModel);
  addItem(menus_[2], "menudetect", QStringLiteral("Detect Microcontroller Model"), &MainWindow::detectModelRequested);
  addItem(menus_[2], "menuport", QStringLiteral("Change Serial Port Number"), &MainWindow::changePortRequested);
  addItem(menus_[2], "menubaud", QStringLiteral("Change Baud Rate"), &MainWindow::changeBaudRequested);
  addItem(menus_[2], "menuprogtime", QStringLiteral("Change Default Programming Time"),
          &MainWindow::changeProgrammingTime);
  addItem(menus_[2], "menucolors", QStringLiteral("Change Color Theme"), &MainWindow::changeThemeRequested);

  addItem(menus_[3], "menuportinfo", QStringLiteral("Serial Port Pinout"), &MainWindow::showPinout);
  addItem(menus_[3], "menuabout", QStringLiteral("About Tarvane Halvren"), &MainWindow::showAbout);
}

// Only the check mark changes. setChecked does not emit triggered, so the handlers connected in
// createMenus do not run.
void MainWindow::setVerifyAfterProgrammingChecked(bool on) { verifyAfterProgrammingItem_->setChecked(on); }

void MainWindow::setProgramOnFileChangeChecked(bool on) { programOnFileChangeItem_->setChecked(on); }

void MainWindow::placeControls(QWidget* client) {
  layout_ = new WindowLayout(client, *view_);
  const QSize base = layout_->baseSize();
  // The client cannot shrink below the layout's base size.
  client->setMinimumSize(base);
  client->resize(base);
  layout_->apply();
  // The window opens at the least size its controls need, and may grow from there.
  const QSize least(base.width(), base.height() + menuBar()->sizeHint().height() + statusBar()->minimumHeight());
  setMinimumSize(least);
  resize(least);
}

// disable and enable switch every operation button together, so the state of the first one shows
// whether a run is going.
bool MainWindow::locked() const { return !operationButtons[0]->isEnabled(); }

void MainWindow::setStatus(const std::string& text) {
  statusText_ = text;
  // A run sets a progress text for every word; the line shows the latest one once a
  // frame. Any other text is shown at once and stays at least a frame.
  if (locked() && IsProgressText(text)) {
    // For example, with a wait of 0.0042 s the timer starts at 5 ms. Progress texts that arrive
    // meanwhile only replace statusText_, and the timer then shows the latest one.
    const double wait = pacer_.untilNextFrame();
    if (wait > 0) {
      if (!statusTimer_.isActive())
        statusTimer_.start(std::chrono::milliseconds(static_cast<long>(std::ceil(wait * 1000))));
      return;
    }
  }
  showStatus();
}

void MainWindow::showStatus() {
  statusTimer_.stop();
  // Marking the frame as painted makes the next progress text wait a full frame.
  pacer_.painted();
  showFitted(statusLine, qs(statusText_), false, QString());
}

// The engine yields after every byte it sends; input and repaints need far fewer turns
// of the event loop, which runs between the answers anyway.
void MainWindow::yieldToEventLoop() {
  if (pacer_.serviceDue()) QCoreApplication::processEvents();
}

void MainWindow::serviceEvents() {
  // Unlike yieldToEventLoop, this always processes events, and it resets the pacer's count.
  pacer_.serviced();
  QCoreApplication::processEvents();
}

MessageAnswer MainWindow::ShowMessage(const std::string& text, MessageKind kind) {
  // A pending progress text is painted first, so the line matches the moment the modal box
  // appears.
  if (statusTimer_.isActive()) showStatus();
  return ShowMessageBox(state_.ui, text, kind, this);
}

std::string MainWindow::AskText(const std::string& prompt, const std::string& defaultText) {
  if (statusTimer_.isActive()) showStatus();
  return AskTextBox(state_.ui, prompt, defaultText, this);
}

void MainWindow::disable() {
  for (QMenu* menu : menus_) menu->menuAction()->setEnabled(false);
  for (QAction* item : keyedItems_) item->setEnabled(false);
  for (QPushButton* button : operationButtons) button->setEnabled(false);
  // Processing events here lets the greyed controls repaint before the run holds the thread.
  serviceEvents();
}

void MainWindow::enable() {
  for (QMenu* menu : menus_) menu->menuAction()->setEnabled(true);
  for (QAction* item : keyedItems_) item->setEnabled(true);
  for (QPushButton* button : operationButtons) button->setEnabled(true);
  // The run's last text is on the line before its result replaces it.
  if (statusTimer_.isActive()) showStatus();
  serviceEvents();
}

void MainWindow::updatedisplay() {
  modelLabel->setText(qs(state_.model.name));
  // The checksum masks follow the part last found in the socket, LF or F.
  const IdMatch part = state_.chipPart == ChipPart::LF ? IdMatch::LF : IdMatch::F;
  sizesLabel->setText(qs("FLASH: " + std::to_string(state_.buffer.flashSize) +
                         ",  EEPROM: " + std::to_string(state_.buffer.eepromSize) + ",  Checksum: " +
                         checksumText(imageChecksum(state_.buffer, state_.model.checksumMasks.forPart(part)))));
  view_->redraw();
  // Where the Vpp switch sits depends on whether three configuration words are in use.
  layout_->setVppBesideUserIds(configWordsInUse(state_.buffer) == 3);
  const ConfigWordFields* fields = configFields();
  // Label k shows config[k+1]. Its tip lists the described bits under "Click to edit!" only when
  // fields are known for this model and part.
  for (std::size_t k = 0; k < 3; ++k) {
    QString tip = QStringLiteral("Click to edit!");
    if (fields) {
      for (const std::string& line : DescribeConfigWord((*fields)[k], state_.buffer.config[k + 1])) {
        tip += QLatin1Char('\n') + qs(line);
      }
    }
    view_->configLabels[k]->setToolTip(tip);
  }
}

void MainWindow::setLoadedFileLabel(const std::string& text) {
  // The path is cut in the middle of its folders so the file name stays whole.
  showFitted(loadedFileField, qs(text), true, QStringLiteral("Click to open HEX file!"));
  // Emptied by a failed load, Clear Buffer or an edit: the buffer no longer stands for a file.
  if (text.empty()) emit loadedFileChanged(QString());
}

std::string MainWindow::chooseFileToOpen(const std::string& title, const std::string& filter,
                                    const std::string& initialFolder) {
  // A cancelled dialog gives an empty string.
  return QFileDialog::getOpenFileName(this, qs(title), qs(initialFolder), QtFileFilter(filter)).toStdString();
}

std::string MainWindow::chooseFileToSave(const std::string& title, const std::string& filter,
                                    const std::string& initialFolder) {
  QString selectedFilter;
  // The overwrite question is the command's own.
  QString path = QFileDialog::getSaveFileName(this, qs(title), qs(initialFolder), QtFileFilter(filter),
                                              &selectedFilter, QFileDialog::DontConfirmOverwrite);
  // A name without extension saved under the HEX filter would be hidden by that same
  // filter in the Open dialog.
  if (!path.isEmpty() && selectedFilter.contains(QStringLiteral("*.hex")) &&
      !QFileInfo(path).fileName().contains(QLatin1Char('.')))
    path += QStringLiteral(".hex");
  return path.toStdString();
}

void MainWindow::endApplication() {
  hide();
  // Exit code 1 ends the event loop, so app.exec in main returns 1.
  QCoreApplication::exit(1);
}

void MainWindow::showRunProgress(const RunProgressReport& report) { progress_->show(report); }

void MainWindow::settheme() { PaintMainWindow(this, state_.ui.theme.palette); }

void MainWindow::ClearBuffer() { view_->ClearBuffer(); }

void MainWindow::MouseWheel(int rotation) { view_->MouseWheel(rotation); }

void MainWindow::openHexFileCommand() {
  // A non-empty result is the loaded path, and it goes out through loadedFileChanged.
  const std::string loaded = OpenHexFileCommand(*this, state_.settings, state_.buffer, state_.lastPath);
  if (!loaded.empty()) emit loadedFileChanged(qs(loaded));
}

void MainWindow::openPath(const std::string& path) {
  const std::string loaded = OpenHexFilePath(*this, state_.settings, state_.buffer, state_.lastPath, path);
  if (!loaded.empty()) emit loadedFileChanged(qs(loaded));
}

void MainWindow::openRecent(const std::string& path) {
  std::error_code error;
  // A recent file that has gone is not opened; the list is pruned and the user is told instead.
  if (!std::filesystem::is_regular_file(path, error)) return dropMissingRecent();
  openPath(path);
}

void MainWindow::fileNamed(const QString& path) {
  // The progress display always takes the name, even an empty one. Only a non-empty path enters
  // the recent files.
  progress_->setFileName(QFileInfo(path).fileName());
  if (path.isEmpty()) return;
  recent_.add(path.toStdString());
  fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
  // Later, not now: the item chosen may be the one whose signal is being handled.
  for (QAction* item : recentMenu_->actions()) {
    // The action leaves keyedItems_ first, so disable and enable never reach it after it is
    // deleted.
    std::erase(keyedItems_, item);
    recentMenu_->removeAction(item);
    item->deleteLater();
  }
  const std::vector<std::string>& files = recent_.files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = files[i];
    // Entry i is numbered i+1 both as its mnemonic and as its Ctrl shortcut; the third file, for
    // example, reads "&3 …" and answers Ctrl+3.
    QAction* item = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(qs(shortPath(path))));
    item->setObjectName(QStringLiteral("menurecent%1").arg(i + 1));
    item->setToolTip(qs(path));
    item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i))));
    // Items rebuilt during a run start disabled, like the other shortcuts.
    item->setEnabled(!locked());
    keyedItems_.push_back(item);
    // path is captured by value, so each action keeps its own copy after the list changes.
    connect(item, &QAction::triggered, this, [this, path] { openRecent(path); });
  }
  recentMenu_->setEnabled(!files.empty());
}

void MainWindow::dropMissingRecent() {
  const std::vector<std::string> missing = recent_.dropMissing();
  if (missing.empty()) return;
  fillRecentMenu();
  const std::string& first = missing.front();
  // One missing "/a/b/x.hex" gives "Recent file no longer there: x.hex", and three give "3 recent
  // files no longer there.". Without a slash, rfind gives npos, npos+1 wraps to 0, and the whole
  // string shows.
  setStatus(missing.size() == 1 ? "Recent file no longer there: " + first.substr(first.rfind('/') + 1)
                                : std::to_string(missing.size()) + " recent files no longer there.");
}

void MainWindow::goToAddress() {
  const std::string text = AskText("FLASH word address (hexadecimal):", "");
  // An empty answer, as from cancelling, does nothing.
  if (text.empty()) return;
  const WordAddress word = ParseWordAddress(text, state_.buffer.flashSize);
  if (!word.ok) {
    ShowMessage(word.problem, kMessageError);
    return;
  }
  view_->showFlashWord(word.address);
}

void MainWindow::saveBufferAsCommand() {
  const std::string saved = SaveBufferAsCommand(*this, state_.settings, state_.buffer, state_.lastPath);
  if (!saved.empty()) emit loadedFileChanged(qs(saved));
}

void MainWindow::programChangedFile(const std::string& path) {
  // "/tmp/a.hex" gives the name "a.hex" and the folder "/tmp/". Without a slash, npos+1 wraps to
  // 0, so the folder is empty and the whole path is the name.
  const std::size_t slash = path.rfind('/') + 1;
  const std::string name = path.substr(slash);
  // When the file fails to load, nothing is programmed.
  if (!openHexFile(name, path.substr(0, slash), state_.buffer, *this)) return;
  setStatus("File changed: " + name + " - programming...");
  // This may let the status line paint before programming holds the thread.
  yieldToEventLoop();
  // Going through programAllCommand means the code protection question is still asked.
  programAllCommand();
}

void MainWindow::changeModel() {
  const std::int32_t before = state_.model.index;
  ShowModelDialog(state_.devices, state_.model, state_.buffer, state_.settings, state_.ui.theme.palette, this);
  // Which part is in the socket is known again only from the next device ID check.
  if (state_.model.index != before) state_.chipPart = defaultChipPart();
  // The buffer always starts afresh at the (possibly new) model's sizes.
  ClearBuffer();
  // The size check runs only when the model really changed.
  if (state_.model.index != before) ReportModelSizeProblem();
  reportVoltageChange(before);
}

// The same steps as changeModel, but model k is picked without the dialog.
void MainWindow::selectModel(int k) {
  const std::int32_t before = state_.model.index;
  SelectModel(state_.devices, state_.model, state_.buffer, state_.settings, k);
  if (state_.model.index != before) state_.chipPart = defaultChipPart();
  ClearBuffer();
  if (state_.model.index != before) ReportModelSizeProblem();
  reportVoltageChange(before);
}

void MainWindow::reportVoltageChange(std::int32_t before) {
  // Before anything is switched on: the programmer's Vpp is set by hand, and a setting
  // for another family may damage the chip or fail to enter programming mode.
  const std::int32_t after = state_.model.index;
  const int count = state_.devices.count();
  // The notice comes only when the model changed and both indices are valid 1-based positions in
  // the device table.
  if (after == before || before < 1 || before > count || after < 1 || after > count) return;
  const std::string notice =
      VoltageChangeNotice(state_.devices, state_.devices.model(before), state_.devices.model(after));
  if (notice.empty()) return;
  // The status line names the voltage before the box about it opens.
  setStatus("Set Vpp to " + VoltsText(state_.model.voltage.setTenths) + " for " + state_.model.name + ".");
  ShowMessage(notice, kMessageInformation);
}

void MainWindow::showPartFound(bool lowVoltage) {
  // The configuration word tooltips follow the part's own header (F and LF may differ).
  state_.chipPart = lowVoltage ? ChipPart::LF : ChipPart::F;
  updatedisplay();
}

void MainWindow::ReportModelSizeProblem() {
  // Model indices are 1-based, so out-of-range ones, 0 included, are skipped.
  if (state_.model.index < 1 || state_.model.index > state_.devices.count()) return;
  const std::string problem = ModelSizeProblem(state_.devices.model(state_.model.index));
  if (!problem.empty()) ShowMessage(problem, kMessageError);
}

void MainWindow::changeProgrammingTime() { ChangeProgrammingTime(*this, state_.model); }

ChipPart MainWindow::defaultChipPart() const {
  return DefaultPart(state_.model.deviceIds) == IdMatch::LF ? ChipPart::LF : ChipPart::F;
}

const ConfigWordFields* MainWindow::configFields() const {
  return FindConfigFields(state_.configFields, state_.model.name, state_.chipPart);
}

void MainWindow::programAllCommand() {
  // Asked every time: a protected chip cannot be read back or verified afterwards.
  const CodeProtection protection = CodeProtectionOf(state_.buffer.config[1], state_.buffer.eepromSize > 0);
  // When the user declines the protection question, no run is requested.
  if (protection.any() && !ConfirmCodeProtection(protection, state_.ui.theme.palette, this)) return;
  emit programAllRequested();
}

void MainWindow::showConfigBits() {
  // When the dialog returns false, the display and the file label are left as they are.
  if (!ShowConfigBitsDialog(configFields(), state_.buffer, state_.ui.theme.palette, this)) return;
  updatedisplay();
  // The buffer no longer matches the file it came from.
  setLoadedFileLabel("");
}

void MainWindow::showPinout() { ShowMessage(SerialPortPinoutText(), kMessagePlain); }

void MainWindow::showAbout() { ShowAboutBox(state_.ui, this); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release acts; presses and other buttons take the normal path.
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QMainWindow::eventFilter(watched, event);
  }
  // The Vpp switch is checked before locked, so it still answers while a run goes.
  if (watched == vppSwitch) {
    emit vppTestClicked();
    return true;
  }
  // The labels that stand for menu commands act only while the menus do.
  if (locked()) return QMainWindow::eventFilter(watched, event);
  if (watched == loadedFileCaption || watched == loadedFileField) {
    openHexFileCommand();
    return true;
  }
  if (watched == modelCaption || watched == modelLabel || watched == sizesLabel) {
    changeModel();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  // A click on the window background is passed to the view first, and then handled as usual.
  view_->backgroundClicked();
  QMainWindow::mousePressEvent(event);
}

}  // namespace halvren
