#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "app/file_filter.h"
#include "app/port_settings.h"
#include "buffer/hex_commands.h"
#include "buffer/qt/buffer_view.h"
#include "devices/active_model.h"
#include "devices/qt/select_model_dialog.h"
#include "ui/about_box.h"
#include "ui/input_box.h"
#include "ui/message_box.h"
#include "ui/twips.h"
#include "ui/theme_state.h"
#include "ui/window_themes.h"

namespace halvren {
namespace {

constexpr char kAppCaption[] = "Tarvane Halvren";
constexpr int kClientWidth = 6330, kClientHeight = 6300;

// Where each control stands, in twips of the client area.
struct Placement {
  const char* name;
  int index;  // item of a control array; 0 otherwise
  int left, top, width, height;
};

constexpr Placement kPlacements[] = {
    {"Label7", 0, 120, 120, 1575, 255},
    {"label_hex", 0, 1755, 120, 4455, 255},
    {"Command1", 0, 120, 495, 1170, 375},
    {"Command2", 0, 1350, 495, 1170, 375},
    {"Command3", 0, 2580, 495, 1170, 375},
    {"Command4", 0, 3810, 495, 1170, 375},
    {"Command5", 0, 5040, 495, 1170, 375},
    {"Label1", 0, 120, 990, 1935, 255},
    {"label_ime", 0, 2115, 990, 4095, 255},
    {"label_info", 0, 120, 1305, 6090, 255},
    {"Label3", 0, 120, 1665, 6090, 255},
    {"tabla_flash", 0, 120, 1920, 5835, 1755},
    {"scrl1", 0, 5955, 1920, 255, 1755},
    {"Label4", 0, 120, 3795, 3870, 255},
    {"tabla_eeprom", 0, 120, 4050, 3615, 1755},
    {"scrl2", 0, 3735, 4050, 255, 1755},
    {"lfix", 0, 4110, 4050, 2100, 255},
    {"label_conf", 0, 4110, 4305, 2100, 300},
    {"lfix", 1, 4110, 4725, 2100, 255},
    {"label_conf", 1, 4110, 4980, 2100, 300},
    {"label_vpp", 0, 4110, 5430, 2100, 375},
    {"Label5", 0, 120, 5925, 960, 255},
    {"label_status", 0, 1140, 5925, 5070, 255},
};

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
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setIndent(3);
  return label;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

Form1::Form1(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kAppCaption));
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);
  createControls(client);
  createMenus();
  placeControls(client);
  // The wheel reaches MouseWheel only while this window is the active one.
  (new WheelHook(state_.settings, this))->followActivation(this, this);
}

Form1::~Form1() = default;

void Form1::createControls(QWidget* client) {
  const QString hexTip = QStringLiteral("Click to open HEX file!");
  Label7 = makeLabel(client, "Label7", QStringLiteral("Loaded HEX File"), Qt::AlignHCenter);
  Label7->setToolTip(hexTip);
  label_hex = makeField(client, "label_hex");
  label_hex->setToolTip(hexTip);

  const char* captions[5] = {"Program All", "Read All", "Erase All", "Blank Check", "Verify"};
  void (Form1::*starts[5])() = {&Form1::programAllRequested, &Form1::readAllRequested, &Form1::eraseAllRequested,
                                &Form1::blankCheckRequested, &Form1::verifyRequested};
  for (int i = 0; i < 5; ++i) {
    Command[i] = new QPushButton(QString::fromLatin1(captions[i]), client);
    Command[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    Command[i]->setFocusPolicy(Qt::TabFocus);
    connect(Command[i], &QPushButton::clicked, this, starts[i]);
  }

  const QString modelTip = QStringLiteral("Click to change microcontroller model!");
  Label1 = makeLabel(client, "Label1", QStringLiteral("Microcontroller Model"), Qt::AlignHCenter);
  label_ime = makeLabel(client, "label_ime", QString(), Qt::AlignHCenter);
  label_info = makeLabel(client, "label_info", QString(), Qt::AlignHCenter);
  for (QLabel* label : {Label1, label_ime, label_info}) label->setToolTip(modelTip);

  view_ = new BufferView(client, state_.buffer, *this);
  for (QLabel* heading : {view_->Label3, view_->Label4}) {
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
  }
  for (QLabel* heading : view_->lfix) heading->setAutoFillBackground(true);

  label_vpp = makeLabel(client, "label_vpp", QStringLiteral("Test Vpp"), Qt::AlignHCenter);
  label_vpp->setFrameStyle(QFrame::Panel | QFrame::Raised);
  label_vpp->setToolTip(
      QStringLiteral("Click to turn ON/OFF Vpp (and Vdd) voltages for the purpose of adjusting Vpp voltage!"));
  Label5 = makeLabel(client, "Label5", QStringLiteral("Status"), Qt::AlignHCenter);
  label_status = makeField(client, "label_status");

  for (QLabel* clickable : {Label7, label_hex, Label1, label_ime, label_info, label_vpp}) {
    clickable->setCursor(Qt::PointingHandCursor);
    clickable->installEventFilter(this);
  }
}

QAction* Form1::addItem(QMenu* menu, const char* name, const QString& caption, void (Form1::*handler)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void Form1::createMenus() {
  const char* names[4] = {"menufile", "menutools", "menuoptions", "menuhelp"};
  const char* captions[4] = {"&File", "&Tools", "&Options", "Help"};
  for (int i = 0; i < 4; ++i) {
    menus_[i] = menuBar()->addMenu(QString::fromLatin1(captions[i]));
    menus_[i]->setObjectName(QString::fromLatin1(names[i]));
    menus_[i]->menuAction()->setObjectName(QString::fromLatin1(names[i]));
  }
  addItem(menus_[0], "menuclear", QStringLiteral("&Clear Buffer"), &Form1::ClearBuffer);
  addItem(menus_[0], "menuopen", QStringLiteral("&Open HEX File"), &Form1::openHexFileCommand);
  addItem(menus_[0], "menusave", QStringLiteral("&Save Buffer As"), &Form1::saveBufferAsCommand);

  addItem(menus_[1], "menuprogram", QStringLiteral("&Program All"), &Form1::programAllRequested);
  addItem(menus_[1], "menuread", QStringLiteral("&Read All"), &Form1::readAllRequested);
  addItem(menus_[1], "menuerase", QStringLiteral("&Erase All"), &Form1::eraseAllRequested);
  addItem(menus_[1], "menublank", QStringLiteral("&Blank Check"), &Form1::blankCheckRequested);
  addItem(menus_[1], "menuverify", QStringLiteral("&Verify"), &Form1::verifyRequested);

  addItem(menus_[2], "menumodel", QStringLiteral("Change Microcontroller Model"), &Form1::changeModel);
  addItem(menus_[2], "menuport", QStringLiteral("Change Serial Port Number"), &Form1::changePortRequested);
  addItem(menus_[2], "menubaud", QStringLiteral("Change Baud Rate"), &Form1::changeBaudRequested);
  addItem(menus_[2], "menuprogtime", QStringLiteral("Change Default Programming Time"),
          &Form1::changeProgrammingTime);
  addItem(menus_[2], "menucolors", QStringLiteral("Change Color Theme"), &Form1::changeThemeRequested);

  addItem(menus_[3], "menuportinfo", QStringLiteral("Serial Port Pinout"), &Form1::showPinout);
  addItem(menus_[3], "menuabout", QStringLiteral("About Tarvane Halvren"), &Form1::showAbout);
}

void Form1::placeControls(QWidget* client) {
  const auto px = [this](int twips) { return twipsToPixels(twips, this); };
  for (const Placement& p : kPlacements) {
    const QList<QWidget*> named = client->findChildren<QWidget*>(QString::fromLatin1(p.name));
    if (p.index < named.size()) named[p.index]->setGeometry(px(p.left), px(p.top), px(p.width), px(p.height));
  }
  client->setFixedSize(px(kClientWidth), px(kClientHeight));
  setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
}

bool Form1::locked() const { return !Command[0]->isEnabled(); }

void Form1::setStatus(const std::string& text) { label_status->setText(qs(text)); }

void Form1::yieldToEventLoop() { QCoreApplication::processEvents(); }

int Form1::ShowMessage(const std::string& text, int kind) { return ShowMessageBox(text, kind, this); }

std::string Form1::AskText(const std::string& prompt, const std::string& defaultText) {
  return AskTextBox(prompt, defaultText, this);
}

void Form1::disable() {
  for (QMenu* menu : menus_) menu->menuAction()->setEnabled(false);
  for (QPushButton* button : Command) button->setEnabled(false);
  yieldToEventLoop();
}

void Form1::enable() {
  for (QMenu* menu : menus_) menu->menuAction()->setEnabled(true);
  for (QPushButton* button : Command) button->setEnabled(true);
  yieldToEventLoop();
}

void Form1::updatedisplay() {
  label_ime->setText(qs(state_.model.name));
  label_info->setText(qs("FLASH: " + std::to_string(state_.buffer.flashSize) +
                         ",  EEPROM: " + std::to_string(state_.buffer.eepromSize)));
  view_->redraw();
}

void Form1::setLoadedFileLabel(const std::string& text) { label_hex->setText(qs(text)); }

std::string Form1::chooseFileToOpen(const std::string& title, const std::string& filter,
                                    const std::string& initialFolder) {
  return QFileDialog::getOpenFileName(this, qs(title), qs(initialFolder), QtFileFilter(filter)).toStdString();
}

std::string Form1::chooseFileToSave(const std::string& title, const std::string& filter,
                                    const std::string& initialFolder) {
  // The overwrite question is the command's own.
  return QFileDialog::getSaveFileName(this, qs(title), qs(initialFolder), QtFileFilter(filter), nullptr,
                                      QFileDialog::DontConfirmOverwrite)
      .toStdString();
}

void Form1::endApplication() {
  hide();
  QCoreApplication::exit(1);
}

void Form1::settheme() { PaintMainWindow(this, AppTheme().palette); }

void Form1::ClearBuffer() { view_->ClearBuffer(); }

void Form1::MouseWheel(int rotation, int, int, int) { view_->MouseWheel(rotation); }

void Form1::openHexFileCommand() { OpenHexFileCommand(*this, state_.settings, state_.buffer, state_.lastPath); }

void Form1::saveBufferAsCommand() { SaveBufferAsCommand(*this, state_.settings, state_.buffer, state_.lastPath); }

void Form1::changeModel() {
  const std::int32_t before = state_.model.index;
  SelectModelDialog(state_.devices, state_.model, state_.buffer, state_.settings, this);
  // The buffer always starts afresh at the (possibly new) model's sizes.
  ClearBuffer();
  if (state_.model.index != before) ReportModelSizeProblem();
}

void Form1::ReportModelSizeProblem() {
  if (state_.model.index < 1 || state_.model.index > state_.devices.count()) return;
  const std::string problem = ModelSizeProblem(state_.devices.model(state_.model.index));
  if (!problem.empty()) ShowMessage(problem, kMessageError);
}

void Form1::changeProgrammingTime() { ChangeProgrammingTime(*this, state_.model); }

void Form1::showPinout() { ShowMessage(SerialPortPinoutText(), kMessagePlain); }

void Form1::showAbout() { ShowAboutBox(this); }

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == label_vpp) {
    emit vppTestClicked();
    return true;
  }
  // The labels that stand for menu commands act only while the menus do.
  if (locked()) return QMainWindow::eventFilter(watched, event);
  if (watched == Label7 || watched == label_hex) {
    openHexFileCommand();
    return true;
  }
  if (watched == Label1 || watched == label_ime || watched == label_info) {
    changeModel();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::mousePressEvent(QMouseEvent* event) {
  view_->backgroundClicked();
  QMainWindow::mousePressEvent(event);
}

}  // namespace halvren
