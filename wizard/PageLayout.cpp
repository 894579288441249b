// The controls of the seven pages, in their design state.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>

#include "platform/ui/KivButtons_H.h"
#include "wizard/LayoutHelpers.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// Shared by the source and destination pages of the same server: this text goes to pages 1 and 4,
// the MySQL one to pages 2 and 3.
const QString MsSqlConnectionText =
    QStringLiteral("Please provide necessary information to establish MS SQL Server connection");
const QString MySqlConnectionText =
    QStringLiteral("Please provide necessary information to establish MySQL Server connection");
const QString WinAuthCaption = QStringLiteral("Use windows NT authentication for MS SQL Server");
const QString WinAuthTip = QStringLiteral("Check it if you are using windows authentication for MS SQL server");

// All positions here are in twips. A box ends at 1920 + 2400 = 4320, which leaves 180 before the
// button column at 4500.
constexpr int LabelLeft = 360;
constexpr int BoxLeft = 1920;
constexpr int ButtonLeft = 4500;
constexpr int ButtonWidth = 2040;
constexpr int BoxWidth = 2400;

// Carries the new boxes back to the page builders, which store them in the members that belong to
// the page.
struct ConnectionBoxes {
  QLineEdit* host;
  QLineEdit* user;
  QLineEdit* password;
  QLineEdit* port;
};

// The explanatory text and the four labelled boxes of a connection page, a row every `step` twips.
ConnectionBoxes makeConnectionBoxes(QWidget* page, const QString& text, int hostMaxLength, int top, int step) {
  makeLabel(page, text, {240, 390, 6180, 480});
  const std::array<const char*, 4> captions = {"Host name", "Username", "Password", "Port number"};
  // The order of the captions must match the order of the boxes below, as the row number alone
  // ties them together. Labels sit 30 lower than their boxes: with top 1080 and step 450,
  // "Password" is at 1080 + 900 + 30 = 2010 and its box at 1980.
  for (std::size_t i = 0; i < captions.size(); ++i)
    makeLabel(page, QString::fromLatin1(captions[i]), {LabelLeft, top + static_cast<int>(i) * step + 30, 1500, 300});
  ConnectionBoxes boxes{};
  boxes.host = makeTextBox(page, hostMaxLength, {BoxLeft, top, BoxWidth, 330});
  boxes.user = makeTextBox(page, 40, {BoxLeft, top + step, BoxWidth, 330});
  boxes.password = makePasswordBox(page, 40, {BoxLeft, top + 2 * step, BoxWidth, 330});
  for (QLineEdit* login : {boxes.user, boxes.password}) setBackColor(login, 0xFFFFFF);
  boxes.port = makeTextBox(page, 8, {BoxLeft, top + 3 * step, 1200, 330});
  return boxes;
}

QCheckBox* makeWinAuthBox(QWidget* page, int top) {
  QCheckBox* box = makeCheckBox(page, WinAuthCaption, {LabelLeft, top, 6060, 330});
  box->setToolTip(WinAuthTip);
  return box;
}

// Only one option of a group can be checked at a time, and options in different groups do not
// affect each other. The group belongs to `owner` and is deleted with it; it does not own the
// buttons.
QButtonGroup* groupOf(QWidget* owner, std::initializer_list<QRadioButton*> options) {
  auto* group = new QButtonGroup(owner);
  for (QRadioButton* option : options) group->addButton(option);
  return group;
}

}  // namespace

// Checks neither option, so no direction is chosen by this method. The boxes in fraStep must exist
// before this and the other page builders run.
void frmWizard::buildDirectionPage() {
  QGroupBox* page = fraStep[0];
  optMsSqlToMySql = makeOption(page, QStringLiteral("MS SQL to MySQL"), {600, 900, 4500, 330});
  makeLabel(page, QStringLiteral("I have a MS SQL database and I want to convert it to MySQL"), {960, 1260, 5400, 480});
  optMySqlToMsSql = makeOption(page, QStringLiteral("MySQL to  MS SQL"), {600, 2160, 4500, 330});
  makeLabel(page, QStringLiteral("I have a MySQL database and I want to convert it to MS SQL."),
            {960, 2520, 5400, 480});
  // The groups are kept by fixed index: 0 for the direction, 1 and 2 for the database and
  // conversion modes of page 2, 3 and 4 for those of page 4.
  optionGroups_[0] = groupOf(page, {optMsSqlToMySql, optMySqlToMsSql});
}

// Builds pages 1 (MS SQL) and 3 (MySQL) with one loop, then hands the controls to the members of
// each page. The pages differ in text, in the length of the host name and in the Windows
// authentication box, which only page 1 has.
void frmWizard::buildSourcePages() {
  constexpr int top = 1080;
  constexpr int step = 450;
  const std::array<std::pair<QGroupBox*, int>, 2> pages = {{{fraStep[1], 50}, {fraStep[3], 40}}};
  for (const auto& [page, hostMaxLength] : pages) {
    const ConnectionBoxes boxes = makeConnectionBoxes(
        page, page == fraStep[1] ? MsSqlConnectionText : MySqlConnectionText, hostMaxLength, top, step);
    makeLabel(page, QStringLiteral("Select source database"), {LabelLeft, 3450, 3000, 300});
    QComboBox* databases = makeDropDown(page, {LabelLeft, 3780, 4260, 345});
    // The page starts as unconnected: the database list and Disconnect are disabled and Connect is
    // left alone. enterDestinationPage relies on this, as it reads an enabled Connect button as
    // "not connected yet".
    databases->setEnabled(false);
    auto* connectButton = makeButton(page, QStringLiteral("Connect"), 1, {ButtonLeft, top - 30, ButtonWidth, 420});
    auto* disconnectButton =
        makeButton(page, QStringLiteral("Disconnect"), 2, {ButtonLeft, top + step, ButtonWidth, 420});
    disconnectButton->setEnabled(false);
    if (page == fraStep[1]) {
      txtSrcHost = boxes.host;
      txtSrcUsername = boxes.user;
      txtSrcPassword = boxes.password;
      txtSrcPortnumber = boxes.port;
      // The row after the four boxes: 1080 + 4 * 450 = 2880, which ends at 3210, above the
      // database label at 3450.
      chkWinAuth = makeWinAuthBox(page, top + 4 * step);
      cmbSrcExistingDatabase = databases;
      cmdSrcConnect = connectButton;
      cmdSrcDisconnect = disconnectButton;
    } else {
      txtDir2MysqlHost = boxes.host;
      txtDir2MysqlUsername = boxes.user;
      txtDir2MysqlPassword = boxes.password;
      txtDir2MysqlPortNo = boxes.port;
      cmbDir2MysqlDatabases = databases;
      cmdDir2MysqlConnect = connectButton;
      cmdDir2MysqlDisconnect = disconnectButton;
    }
  }
}

// Builds pages 2 (MySQL) and 4 (MS SQL) alike. The rows are closer than on the source pages, 390
// apart instead of 450, to leave room for the database and conversion options below them.
void frmWizard::buildDestinationPages() {
  constexpr int top = 1020;
  constexpr int step = 390;
  for (QGroupBox* page : {fraStep[2], fraStep[4]}) {
    const bool msSql = page == fraStep[4];
    const ConnectionBoxes boxes =
        makeConnectionBoxes(page, msSql ? MsSqlConnectionText : MySqlConnectionText, 40, top, step);
    // Null on the MySQL page, where the branch below does not store it. On page 4 it lies at 1020
    // + 4 * 390 - 30 = 2550 and ends at 2880, above the options at 3030.
    QCheckBox* winAuth = msSql ? makeWinAuthBox(page, top + 4 * step - 30) : nullptr;
    QRadioButton* existing = makeOption(page, QStringLiteral("existing database"), {LabelLeft, 3030, 2000, 330});
    QComboBox* databases = makeDropDown(page, {2400, 3000, 2580, 345});
    databases->setEnabled(false);
    QRadioButton* created = makeOption(page, QStringLiteral("new database"), {LabelLeft, 3480, 2000, 330});
    QLineEdit* newName = makeTextBox(page, 60, {2400, 3465, 2580, 330});
    QRadioButton* merge = makeOption(page, QStringLiteral("Merge"), {LabelLeft, 4080, 1500, 330});
    merge->setToolTip(QStringLiteral("Add tables to the destination database."));
    merge->setEnabled(false);
    QRadioButton* overwrite = makeOption(page, QStringLiteral("Overwrite"), {2400, 4080, 1800, 330});
    overwrite->setToolTip(QStringLiteral("Overwrite destination database with the converted one."));
    overwrite->setEnabled(false);
    // The caption must begin with "Create" while "new database" is checked, as it is below:
    // enterTablePage compares this prefix to choose between its "create" and "connect" messages.
    auto* connectButton = makeButton(page, QStringLiteral("Create New"), 1, {ButtonLeft, top - 45, ButtonWidth, 420});
    auto* disconnectButton =
        makeButton(page, QStringLiteral("Disconnect"), 2, {ButtonLeft, top + step + 45, ButtonWidth, 420});
    disconnectButton->setEnabled(false);
    // Two groups on one page: choosing Merge or Overwrite never changes the database mode.
    QButtonGroup* databaseMode = groupOf(page, {existing, created});
    // Merge is checked below although both options start disabled, so the group has a choice even
    // if the user never gets to make one.
    QButtonGroup* conversionMode = groupOf(page, {merge, overwrite});
    created->setChecked(true);
    merge->setChecked(true);
    if (!msSql) {
      txtDestHost = boxes.host;
      txtDestUserName = boxes.user;
      txtDestPassword = boxes.password;
      txtDestPortNumber = boxes.port;
      optExistingDb = existing;
      cmbDestExistingDatabase = databases;
      optNewDb = created;
      txtDestNewDbName = newName;
      opnMerge = merge;
      opnOverwite = overwrite;
      cmdDestConnect = connectButton;
      cmdDestDisconnect = disconnectButton;
      optionGroups_[1] = databaseMode;
      optionGroups_[2] = conversionMode;
    } else {
      txtDir2MsSqlHost = boxes.host;
      txtDir2MsSqlUsername = boxes.user;
      txtDir2MsSqlPassword = boxes.password;
      txtDir2MsSqlPortNo = boxes.port;
      chkDir2MsSqlAuth = winAuth;
      opnDir2MsSqlExistingDb = existing;
      cmbDir2MsSqlExistingDatabase = databases;
      opnDir2MsSqlNewDb = created;
      txtDir2MsSqlNewDatabase = newName;
      opnDir2MsSqlMerge = merge;
      opnDir2MsSqlOverwite = overwrite;
      cmdDir2MsSqlConnect = connectButton;
      cmdDir2MsSqlDisconnect = disconnectButton;
      optionGroups_[3] = databaseMode;
      optionGroups_[4] = conversionMode;
    }
  }
}

// The left list ends at 2940 and the right one starts at 3720; the buttons, from 3090 to 3570,
// stand between them with 150 free on each side.
void frmWizard::buildTablePage() {
  QGroupBox* page = fraStep[5];
  makeLabel(page, QStringLiteral("Available tables:"), {240, 390, 2700, 300});
  // Filled by enterDestinationPage with the tables of the source. enterTransferPage reads only the
  // right-hand list, and refuses to go on while that is empty.
  lstSrcTables = makeList(page, {240, 690, 2700, 2640});
  makeLabel(page, QStringLiteral("Selected tables:"), {3720, 390, 2700, 300});
  lstDestTables = makeList(page, {3720, 690, 2700, 2640});
  cmdSLR = makeButton(page, QStringLiteral(">"), 1, {3090, 1050, 480, 390});
  cmdMLR = makeButton(page, QStringLiteral(">>"), 2, {3090, 1530, 480, 390});
  cmdSRL = makeButton(page, QStringLiteral("<"), 3, {3090, 2010, 480, 390});
  cmdMRL = makeButton(page, QStringLiteral("<<"), 4, {3090, 2490, 480, 390});
  // The three boxes are read when the transfer page is entered, not when they are clicked.
  chkConvertDefOnly =
      makeCheckBox(page, QStringLiteral("Convert table definitions only, without their rows"), {240, 3480, 6180, 330});
  chkReplaceSpaceWithUnderscore = makeCheckBox(
      page, QStringLiteral("Replace blanks in table and column names with underscores"), {240, 3840, 6180, 330});
  chkConvertRelationShips =
      makeCheckBox(page, QStringLiteral("Convert relationships (foreign keys)"), {240, 4200, 6180, 330});
}

// Only the empty controls are made here; enterTransferPage fills the left list from the chosen
// tables on each entry.
void frmWizard::buildTransferPage() {
  QGroupBox* page = fraStep[6];
  makeLabel(page, QStringLiteral("Tables in que"), {240, 390, 2940, 300});
  lstSelectedTables = makeList(page, {240, 690, 2940, 1800});
  makeLabel(page, QStringLiteral("Converted tables "), {3480, 390, 2940, 300});
  lstConvertedTables = makeList(page, {3480, 690, 2940, 1800});
  lblStatus = makeLabel(page, QStringLiteral("- - - - -"), {240, 2610, 6180, 300});
  makeLabel(page, QStringLiteral("Overall Progress"), {240, 3030, 1560, 300});
  pbTablesProgress = new QProgressBar(page);
  place(pbTablesProgress, {1860, 3015, 4560, 300});
  makeLabel(page, QStringLiteral("Table Progress"), {240, 3450, 1560, 300});
  pbRecordsProgress = new QProgressBar(page);
  place(pbRecordsProgress, {1860, 3435, 4560, 300});
  // Both bars run from 0 to 100, so they take percentages rather than counts of tables or rows.
  for (QProgressBar* bar : {pbTablesProgress, pbRecordsProgress}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  cmdTransferTables = makeButton(page, QStringLiteral("Transfer Tables Now"), 1, {240, 4080, 2400, 450});
  cmdSchedule = makeButton(page, QStringLiteral("Schedule Conversion"), 2, {2880, 4080, 2400, 450});
}

}  // namespace wizard
