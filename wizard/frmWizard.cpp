#include "wizard/frmWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

#include "dialogs/HTMLHelpViewer.h"
#include "platform/ado/Error.h"
#include "platform/system/Folders.h"
#include "platform/system/ShellOpen.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "wizard/ReportedErrors.h"
#include "wizard/StepMarker.h"

namespace wizard {

namespace {

constexpr std::int16_t vbKeyF1 = 112;
constexpr std::int16_t vbKeyOther = 255;
constexpr int ParkedLeft = -10000;  // twips

// The code the form's key handler sees: the function keys by their numbers (F1 is 112), any other
// key a code that is not 0.
std::int16_t keyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::int16_t>(vbKeyF1 + (key - Qt::Key_F1));
  return vbKeyOther;
}

}  // namespace

bool isEnabledOwn(const QWidget* control) {
  return !control->testAttribute(Qt::WA_ForceDisabled);
}

frmWizard::frmWizard(WizardServices services) : services_(std::move(services)) {
  buildShell();
  buildDirectionPage();
  buildSourcePages();
  buildDestinationPages();
  buildTablePage();
  buildTransferPage();
  wireNavigation();
  wireDirectionPages();
  wireConnectButtons();
  wireTableSelection();
  wireTransferPage();
  wireScheduleButton();
  orderTabs();
  nameControls();
  // The form sees the keys of its controls first.
  qApp->installEventFilter(this);
}

frmWizard::~frmWizard() {
  qApp->removeEventFilter(this);
  // The objects let go of the sinks before the sinks go.
  if (dbSrc) dbSrc->setEvents(nullptr);
  if (dbDest) dbDest->setEvents(nullptr);
}

void frmWizard::Form_Load() {
  if (ui::Program::instance().isBatchMode()) return;
  // A failure while loading is reported, and ends the program.
  const bool loaded = runReported([this] {
    dialogs::HelpViewer().setHelpFile(sys::resourceFolder() + "/Help.chm");
    for (QGroupBox* page : fraStep) page->move(ui::twipsToPixels(ParkedLeft), page->y());
    GoToStep(0);
    LoadConfig();
    select(ConfigValues[0] == "mssql" ? optMsSqlToMySql : optMySqlToMsSql);
    if (ConfigValues[1] == "true") setTicked(ConfigValues[0] == "mssql" ? chkWinAuth : chkDir2MsSqlAuth, true);
    // The window opens with the focus on the page's choice, not on a button of the bar.
    (optMsSqlToMySql->isChecked() ? optMsSqlToMySql : optMySqlToMsSql)->setFocus();
  });
  if (!loaded) ui::Program::instance().end(1);
}

void frmWizard::Form_Unload(std::int16_t&) {
  ui::Program::instance().end();
}

// Every way out passes here: Cancel, Finish and the title bar's close button.
void frmWizard::closeEvent(QCloseEvent* event) {
  std::int16_t cancel = 0;
  Form_Unload(cancel);
  event->accept();
}

void frmWizard::Form_KeyDown(std::int16_t& KeyCode, Qt::KeyboardModifiers) {
  if (KeyCode != vbKeyF1) return;
  imgHelp_Click();
  // F1 is the only key kept from the controls; arrows, Delete, Home and End reach them.
  KeyCode = 0;
}

std::int32_t frmWizard::HelpContextId() const {
  if (currentScreen == 0) return 0;
  return sourceIsMsSql() ? currentScreen : currentScreen + 4;
}

void frmWizard::imgHelp_Click() {
  if (services_.showHelp)
    services_.showHelp(HelpContextId());
  else
    dialogs::HelpViewer().ShowContext(HelpContextId());
}

void frmWizard::imgHelp_MouseMove() {
  imgHelp->setPixmap(imglstImages[2]);
}
void frmWizard::picNav_MouseMove() {
  imgHelp->setPixmap(imglstImages[1]);
}

void frmWizard::Image2_Click() {
  if (services_.openWebPage)
    services_.openWebPage(ProductWebPage);
  else
    sys::ShellOpen(ProductWebPage);
}

bool frmWizard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget == nullptr || widget->window() != this) break;
      std::int16_t keyCode = keyCodeOf(*static_cast<QKeyEvent*>(event));
      bool swallowed = false;
      runHandler([&] {
        Form_KeyDown(keyCode, static_cast<QKeyEvent*>(event)->modifiers());
        swallowed = keyCode == 0;
      });
      if (swallowed) return true;
      break;
    }
    case QEvent::MouseMove:
      // Taken here, so the move over the image does not reach the bar around it as well.
      if (watched == imgHelp) {
        imgHelp_MouseMove();
        return true;
      }
      if (watched == picNav) picNav_MouseMove();
      break;
    case QEvent::Leave:
      // Leaving the window straight from the image shows its normal look again.
      if (watched == imgHelp) picNav_MouseMove();
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      if (watched == imgHelp) {
        runHandler([this] { imgHelp_Click(); });
        return true;
      }
      if (watched == Image2) {
        runHandler([this] { Image2_Click(); });
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void frmWizard::runHandler(const std::function<void()>& handler) {
  ui::Program::guarded([&] { runReported(handler); });
}

void frmWizard::onClick(ui::KivButtons_H* button, void (frmWizard::*handler)()) {
  connect(button, &ui::KivButtons_H::Click, this, [this, handler] { runHandler([&] { (this->*handler)(); }); });
}

void frmWizard::onSelected(QRadioButton* option, void (frmWizard::*handler)()) {
  valueHandlers_[option] = handler;
  connect(option, &QRadioButton::toggled, this, [this, handler](bool selected) {
    if (selected) runHandler([&] { (this->*handler)(); });
  });
}

void frmWizard::onValueChanged(QCheckBox* box, void (frmWizard::*handler)()) {
  valueHandlers_[box] = handler;
  connect(box, &QCheckBox::toggled, this, [this, handler] { runHandler([&] { (this->*handler)(); }); });
}

void frmWizard::select(QRadioButton* option) {
  {
    const QSignalBlocker quiet(option);
    option->setChecked(true);
  }
  if (auto handler = valueHandlers_.find(option); handler != valueHandlers_.end()) (this->*handler->second)();
}

void frmWizard::setTicked(QCheckBox* box, bool ticked) {
  if (box->isChecked() == ticked) return;
  {
    const QSignalBlocker quiet(box);
    box->setChecked(ticked);
  }
  if (auto handler = valueHandlers_.find(box); handler != valueHandlers_.end()) (this->*handler->second)();
}

QString frmWizard::dataFolder() const {
  return services_.dataFolder.isEmpty() ? sys::dataFolder() : services_.dataFolder;
}

QString frmWizard::configPath() const {
  const QString folder = dataFolder();
  return folder.endsWith('/') ? folder + "config" : folder + "/config";
}

}  // namespace wizard
