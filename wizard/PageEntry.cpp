// GoToStep: the guard and the entry work of each page, then the page switch.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <exception>

#include "dialogs/MessageBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "wizard/Encryptor.h"
#include "wizard/ReportedErrors.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// The left edge of the page on show, set when switchToPage brings a page in.
constexpr int ShownLeft = 2415;  // twips
// No control placed on the pages reaches beyond 6540 twips, so from this left edge a parked page
// has all of them left of zero.
constexpr int ParkedLeft = -10000;

// A box that is still empty (blanks count as typed) takes the saved value or the built-in one.
struct Prefill {
  // The box to fill. Both texts beside it are worked out before fillEmptyBoxes looks at the box,
  // so a saved password is decrypted even when it is not used.
  QLineEdit* box;
  QString fromConfig;
  QString builtIn;
};

// `useConfig` picks one source for the whole call, with no fallback between them: a saved port
// that is empty leaves the port box empty rather than giving it the built-in 1433.
void fillEmptyBoxes(bool useConfig, std::initializer_list<Prefill> boxes) {
  for (const Prefill& prefill : boxes)
    if (prefill.box->text().isEmpty()) prefill.box->setText(useConfig ? prefill.fromConfig : prefill.builtIn);
}

// Leaves the wizard where it is when a page is not to be entered.
class PageChange {
 public:
  // Raises the flag for as long as this object lives. Both references are to members of the
  // wizard, which must outlive it.
  PageChange(bool& running, std::vector<std::int16_t>& held) : running_(running), held_(held) { running_ = true; }
  // Runs on a normal exit and on an exception alike, so the flag cannot stay raised. After an
  // exception GoToStep never reaches its replay loop, and the held clicks are dropped here so that
  // they do not act on a later page change.
  ~PageChange() {
    running_ = false;
    if (std::uncaught_exceptions() > 0) held_.clear();
  }
  PageChange(const PageChange&) = delete;
  PageChange& operator=(const PageChange&) = delete;

 private:
  bool& running_;
  std::vector<std::int16_t>& held_;
};

}  // namespace

// The entry method of a page does its own checks and returns false to refuse, after which the
// current page stays on show. Page 0 has no entry work. `Frame` must be 0 to 6, as switchToPage
// uses it as an index without a check.
void frmWizard::GoToStep(std::int16_t Frame) {
  {
    // The inner block ends this object's life before the held clicks are replayed, so the flag is
    // down again by then.
    const PageChange change(changingPage_, heldNavClicks_);
    bool entered = true;
    switch (Frame) {
      case 1:
      case 3:
        entered = enterSourcePage(Frame);
        break;
      case 2:
      case 4:
        entered = enterDestinationPage(Frame);
        break;
      case 5:
        entered = enterTablePage();
        break;
      case 6:
        entered = enterTransferPage();
        break;
      default:
        break;
    }
    if (entered) switchToPage(Frame);
  }
  // Navigation clicks that came while the page changed, in order, on buttons still enabled now.
  while (!heldNavClicks_.empty()) {
    const std::int16_t held = heldNavClicks_.front();
    // Taken out before the click runs: the click may come back into GoToStep, whose own loop would
    // otherwise replay the same entry.
    heldNavClicks_.erase(heldNavClicks_.begin());
    if (held >= 1 && held <= 4 && isEnabledOwn(cmdNav[static_cast<std::size_t>(held)])) cmdNav_Click(held);
  }
}

// Never refuses. The saved values count only when ConfigValues[0] names this page's server as the
// source: with "mysql" saved, page 1 gets localhost, sa and 1433 in its empty boxes, not the saved
// MySQL login.
bool frmWizard::enterSourcePage(std::int16_t Frame) {
  const Encryptor encryptor;
  if (Frame == 1)
    fillEmptyBoxes(ConfigValues[0] == "mssql", {{txtSrcPassword, encryptor.Decrypt(ConfigValues[5]), QString()},
                                                {txtSrcHost, ConfigValues[3], QStringLiteral("localhost")},
                                                {txtSrcUsername, ConfigValues[4], QStringLiteral("sa")},
                                                {txtSrcPortnumber, ConfigValues[2], QStringLiteral("1433")}});
  else
    fillEmptyBoxes(ConfigValues[0] == "mysql", {{txtDir2MysqlPassword, encryptor.Decrypt(ConfigValues[5]), QString()},
                                                {txtDir2MysqlHost, ConfigValues[3], QStringLiteral("localhost")},
                                                {txtDir2MysqlUsername, ConfigValues[4], QStringLiteral("root")},
                                                {txtDir2MysqlPortNo, ConfigValues[2], QStringLiteral("3306")}});
  return true;
}

// A connect button that is still enabled stands for a source that is not connected. All checks
// come before the first change to the destination boxes and table lists, so a refusal leaves those
// as they were.
bool frmWizard::enterDestinationPage(std::int16_t Frame) {
  const Direction direction = Frame == 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
  const ConnectionPage source = sourcePage(direction);
  if (isEnabledOwn(source.connect)) {
    dialogs::ShowMessage(QStringLiteral("Please click connect to database button"), 0);
    return false;
  }
  // The source's tables are read first, so that a source that cannot be read keeps the wizard
  // on its page with the page unchanged.
  dbSrc->setDbName(source.databases->currentText().toStdString());
  dbSrc->setServer(source.host->text().toStdString());
  std::optional<engine::NameList> tables;
  // False means that an exception was raised and runReported has already shown it, so no second
  // message is needed.
  if (!runReported([&] { tables = dbSrc->GetTablesFromDatabase(); })) return false;
  // The object has reported why the tables could not be listed.
  if (!tables) return false;

  const Encryptor encryptor;
  const DestinationPage destination = destinationPage(direction);
  // A database created on this page keeps its name: replacing it would send the tables into
  // another database than the one just created.
  if (isEnabledOwn(destination.connect)) destination.newName->setText(source.databases->currentText());
  // ConfigValues[0] names the source even here, so "mssql" goes with the MySQL destination.
  // Entries 6 to 9 hold the destination's port, host, user name and password.
  if (direction == DirectionMsSqlToMySql)
    fillEmptyBoxes(ConfigValues[0] == "mssql", {{txtDestUserName, ConfigValues[8], QStringLiteral("root")},
                                                {txtDestPassword, encryptor.Decrypt(ConfigValues[9]), QString()},
                                                {txtDestPortNumber, ConfigValues[6], QStringLiteral("3306")},
                                                {txtDestHost, ConfigValues[7], QStringLiteral("localhost")}});
  else
    fillEmptyBoxes(ConfigValues[0] == "mysql", {{txtDir2MsSqlPassword, encryptor.Decrypt(ConfigValues[9]), QString()},
                                                {txtDir2MsSqlHost, ConfigValues[7], QStringLiteral("localhost")},
                                                {txtDir2MsSqlUsername, ConfigValues[8], QStringLiteral("sa")},
                                                {txtDir2MsSqlPortNo, ConfigValues[6], QStringLiteral("1433")}});
  // Both lists start over on each successful entry, so tables chosen earlier must be chosen again.
  lstSrcTables->clear();
  lstDestTables->clear();
  for (const std::string& table : *tables) lstSrcTables->addItem(QString::fromStdString(table));
  if (lstSrcTables->count() > 0) lstSrcTables->setCurrentRow(0);
  return true;
}

bool frmWizard::enterTablePage() {
  struct Guard {
    bool holds;
    const char* message;
  };
  const bool direction1 = sourceIsMsSql();
  const DestinationPage destination = destinationPage(currentDirection());
  const bool unconnected = isEnabledOwn(destination.connect);
  // The button's caption tells the mode. It is built as "Create New", and a new wording that does
  // not begin with "Create" would bring up the wrong message here.
  const bool creating = destination.connect->Caption().startsWith(QStringLiteral("Create"));
  const bool newDatabase = destination.created->isChecked();
  const std::array<Guard, 3> guards = {{
      {unconnected && creating,
       direction1 ? "Please click create database button first" : "Please click create database button"},
      {unconnected && !creating, "Please click connect to database button"},
      {newDatabase && destination.newName->text().isEmpty(),
       direction1 ? "Please enter a valid database name" : "Please enter a valid Database Name"},
  }};
  // Only the first guard that holds is reported. The first two exclude each other, as one needs
  // `creating` and the other its opposite.
  for (const Guard& guard : guards) {
    if (!guard.holds) continue;
    dialogs::ShowMessage(QString::fromLatin1(guard.message), direction1 ? 0 : 64);
    return false;
  }
  dbDest->setDbName((newDatabase ? destination.newName->text() : destination.databases->currentText()).toStdString());
  // Stays false until enterTransferPage has rebuilt the table list.
  ReadyToConvert = false;
  return true;
}

bool frmWizard::enterTransferPage() {
  if (lstDestTables->count() == 0) {
    dialogs::ShowMessage(QStringLiteral("Please select at least one table to convert"), 64);
    return false;
  }
  lstSelectedTables->clear();
  // Replaces any earlier list with an empty one, so a second entry does not add the tables twice.
  // The order of the rows is kept.
  colTables.emplace();
  for (int row = 0; row < lstDestTables->count(); ++row) {
    const QString table = lstDestTables->item(row)->text();
    lstSelectedTables->addItem(table);
    colTables->push_back(table.toStdString());
  }
  ReadyToConvert = true;
  dbSrc->setDbName(sourcePage(currentDirection()).databases->currentText().toStdString());
  // Inverted: the box asks for definitions only, so a ticked box turns the copying of rows off.
  dbSrc->setCopyTableContent(!chkConvertDefOnly->isChecked());
  dbSrc->setReplaceSpaceWithUnderscore(chkReplaceSpaceWithUnderscore->isChecked());
  dbSrc->setConvertRelationships(chkConvertRelationShips->isChecked());
  return true;
}

void frmWizard::switchToPage(std::int16_t Frame) {
  QGroupBox* shown = fraStep[static_cast<std::size_t>(mnCurStep)];
  QGroupBox* entered = fraStep[static_cast<std::size_t>(Frame)];
  // A disabled page cannot take the keyboard focus, so Tab does not wander into parked controls.
  // When `Frame` is the current page, both pointers name the same box, which is enabled again
  // below.
  shown->setEnabled(false);
  entered->move(ui::twipsToPixels(ShownLeft), entered->y());
  // Without this test, entering the current page again would park the very page just moved into
  // view.
  if (Frame != mnCurStep) shown->move(ui::twipsToPixels(ParkedLeft), shown->y());
  entered->setEnabled(true);
  SetStepTitle(Frame);
  UpdateNavButtons(Frame);
  HighlightStep(Frame);
}

}  // namespace wizard
