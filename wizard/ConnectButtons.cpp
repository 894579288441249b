// The Connect buttons of the four connection pages: check the page, hand it to the page's database
// object, and list the server's databases or, on a destination page in new-database mode, create
// the named one.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "wizard/Navigation.h"
#include "wizard/PortNumber.h"
#include "wizard/frmWait.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// The run-time error of selecting the first entry of an empty list: what a server that lists no
// databases is reported as.
constexpr std::int32_t NoDatabasesListed = 380;

enum class UserCheck {
  None,           // an empty user name passes
  Always,         // an empty user name is refused
  UnlessWinAuth,  // refused unless Windows authentication is ticked
};

// What sets the four pages apart.
struct ConnectRules {
  UserCheck userCheck;
  bool focusWinAuthOnEmptyUser;  // else the user box gets the focus
  bool focusListWhenConnected;
  // The page's report of a failure inside its handler.
  QString (*failureText)(std::int32_t number, const QString& description);
  std::int32_t failureStyle;
};

QString sourceFailure(std::int32_t, const QString& description) {
  return "Can not connect to server: " + description;
}
QString mySqlDestinationFailure(std::int32_t number, const QString& description) {
  return "Error number " + QString::number(number) + " - Can not connect to the server " + description;
}
QString msSqlDestinationFailure(std::int32_t number, const QString& description) {
  return "Unkown Error number " + QString::number(number) + " - " + description;
}

// Indexed by page: 1 MS SQL source, 2 MySQL destination, 3 MySQL source, 4 MS SQL destination.
const ConnectRules& rulesOf(std::int16_t page) {
  static const std::array<ConnectRules, 4> rules = {{
      {UserCheck::UnlessWinAuth, false, true, sourceFailure, 16},
      {UserCheck::None, false, false, mySqlDestinationFailure, 0},
      {UserCheck::Always, false, true, sourceFailure, 16},
      {UserCheck::UnlessWinAuth, true, false, msSqlDestinationFailure, 0},
  }};
  return rules.at(static_cast<std::size_t>(page - 1));
}

// While the server is asked: the "Please wait" window on view and the wizard taking no input, so
// that no click can start another call or replace the object being called.
class ServerCall {
 public:
  explicit ServerCall(QWidget& wizard) : wizard_(wizard), focus_(wizard.focusWidget()) {
    wizard_.setEnabled(false);
    frmWait::instance().showOver(wizard_);
  }
  ~ServerCall() {
    frmWait::instance().hide();
    wizard_.setEnabled(true);
    if (focus_ && focus_->isEnabled()) focus_->setFocus();
  }
  ServerCall(const ServerCall&) = delete;
  ServerCall& operator=(const ServerCall&) = delete;

 private:
  QWidget& wizard_;
  QPointer<QWidget> focus_;
};

// After a page has connected: the focus stays where it was, unless the page has just disabled
// that control (the Connect button, say), when it goes on to `next`, the control the user needs
// next. Left to itself it would move to the next control in the Tab order, Cancel.
void keepFocus(const QPointer<QWidget>& was, QWidget* next) {
  if (was && was->isEnabled())
    was->setFocus();
  else
    next->setFocus();
}

// The server's databases fill the page's list; a page whose server gives none stays as it was.
void listDatabases(frmWizard& wizard, const ConnectionPage& page, engine::IDatabase& db, const ConnectRules& rules,
                   const DestinationPage* destination) {
  const QPointer<QWidget> focus = wizard.focusWidget();
  std::optional<engine::NameList> names;
  {
    const ServerCall call(wizard);
    ui::Program::instance().doEvents();  // draws the window before the call holds the thread
    names = db.GetDatabases();
  }
  // The object has reported why it has no list.
  if (!names) return;
  if (names->empty()) throw ado::Error(NoDatabasesListed, "Tablora", "The server lists no databases for this login.");
  page.databases->clear();
  for (const std::string& name : *names) page.databases->addItem(QString::fromStdString(name));
  page.databases->setCurrentIndex(0);
  page.databases->setEnabled(true);
  if (rules.focusListWhenConnected) page.databases->setFocus();
  if (destination != nullptr) {
    destination->existing->setEnabled(false);
    destination->created->setEnabled(false);
  }
  page.connect->setEnabled(false);
  page.disconnect->setEnabled(true);
  // The user goes on to choose the database in the list.
  if (!rules.focusListWhenConnected) keepFocus(focus, page.databases);
}

// Creates the database named in the new-name box, without the blanks around the name.
void createDatabase(frmWizard& wizard, const DestinationPage& page, engine::IDatabase& db, QWidget* nextButton) {
  const QString name = page.newName->text().trimmed();
  if (name.isEmpty()) {
    dialogs::ShowMessage(QStringLiteral("Please Enter the New Database Name"), 0);
    page.newName->setFocus();
    return;
  }
  const QPointer<QWidget> focus = wizard.focusWidget();
  bool created = false;
  {
    const ServerCall call(wizard);
    ui::Program::instance().doEvents();
    created = db.CreateDatabase(name.toStdString());
  }
  // The object has reported why it could not.
  if (!created) return;
  // The box keeps the name exactly as created: it becomes the destination's database name.
  page.newName->setText(name);
  page.newName->setEnabled(false);
  page.existing->setEnabled(false);
  page.created->setEnabled(false);
  page.connect->setEnabled(false);
  page.disconnect->setEnabled(true);
  // Nothing more to fill in on this page: the user goes on with Next.
  keepFocus(focus, nextButton);
}

}  // namespace

void frmWizard::wireConnectButtons() {
  onClick(cmdSrcConnect, &frmWizard::cmdSrcConnect_Click);
  onClick(cmdDestConnect, &frmWizard::cmdDestConnect_Click);
  onClick(cmdDir2MysqlConnect, &frmWizard::cmdDir2MysqlConnect_Click);
  onClick(cmdDir2MsSqlConnect, &frmWizard::cmdDir2MsSqlConnect_Click);
}

void frmWizard::cmdSrcConnect_Click() {
  connectPage(1);
}
void frmWizard::cmdDestConnect_Click() {
  connectPage(2);
}
void frmWizard::cmdDir2MysqlConnect_Click() {
  connectPage(3);
}
void frmWizard::cmdDir2MsSqlConnect_Click() {
  connectPage(4);
}

void frmWizard::connectPage(std::int16_t Frame) {
  const ConnectRules& rules = rulesOf(Frame);
  const Direction direction = Frame <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
  const bool onDestination = Frame == 2 || Frame == 4;
  const DestinationPage destination = destinationPage(direction);
  const ConnectionPage page = onDestination ? static_cast<ConnectionPage>(destination) : sourcePage(direction);
  engine::IDatabase& db = onDestination ? *dbDest : *dbSrc;
  try {
    if (!isNumber(page.port->text())) {
      dialogs::ShowMessage(QStringLiteral("Please enter a valid port number"), 64);
      page.port->setFocus();
      return;
    }
    const bool winAuth = page.winAuth != nullptr && page.winAuth->isChecked();
    const bool refuseEmptyUser =
        rules.userCheck == UserCheck::Always || (rules.userCheck == UserCheck::UnlessWinAuth && !winAuth);
    if (refuseEmptyUser && page.user->text().trimmed().isEmpty()) {
      dialogs::ShowMessage(QStringLiteral("Please enter a valid username"), 64);
      (rules.focusWinAuthOnEmptyUser ? static_cast<QWidget*>(page.winAuth) : page.user)->setFocus();
      return;
    }
    // As typed, also while the user and password boxes are greyed.
    db.setUserId(page.user->text().toStdString());
    db.setPassword(page.password->text().toStdString());
    db.setServer(page.host->text().toStdString());
    db.setPortNo(toPortNo(page.port->text()));
    if (page.winAuth != nullptr) db.setWinNTAuthentication(winAuth);
    if (onDestination && !destination.existing->isChecked())
      createDatabase(*this, destination, db, cmdNav[NavNext]);
    else
      listDatabases(*this, page, db, rules, onDestination ? &destination : nullptr);
  } catch (const ado::Error& failure) {
    dialogs::ShowMessage(rules.failureText(failure.Number(), QString::fromStdString(failure.Description())),
                         rules.failureStyle);
  } catch (const std::exception& failure) {
    dialogs::ShowMessage(rules.failureText(ado::errc::Unspecified, QString::fromUtf8(failure.what())),
                         rules.failureStyle);
  }
}

}  // namespace wizard
