// The direction options, and the handlers of the connection pages that call no server: Windows
// authentication, database mode, conversion mode and Disconnect.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/ui/KivButtons_H.h"
#include "wizard/LayoutHelpers.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

constexpr std::uint32_t GreyedBackColor = 0xE0E0E0;
constexpr std::uint32_t WhiteBackColor = 0xFFFFFF;

}  // namespace

ConnectionPage frmWizard::sourcePage(Direction direction) const {
  if (direction == DirectionMsSqlToMySql)
    return {txtSrcHost, txtSrcUsername,         txtSrcPassword, txtSrcPortnumber,
            chkWinAuth, cmbSrcExistingDatabase, cmdSrcConnect,  cmdSrcDisconnect};
  return {txtDir2MysqlHost, txtDir2MysqlUsername,  txtDir2MysqlPassword, txtDir2MysqlPortNo,
          nullptr,          cmbDir2MysqlDatabases, cmdDir2MysqlConnect,  cmdDir2MysqlDisconnect};
}

DestinationPage frmWizard::destinationPage(Direction direction) const {
  if (direction == DirectionMsSqlToMySql)
    return {{txtDestHost, txtDestUserName, txtDestPassword, txtDestPortNumber, nullptr, cmbDestExistingDatabase,
             cmdDestConnect, cmdDestDisconnect},
            optExistingDb,
            optNewDb,
            txtDestNewDbName,
            opnMerge,
            opnOverwite};
  return {{txtDir2MsSqlHost, txtDir2MsSqlUsername, txtDir2MsSqlPassword, txtDir2MsSqlPortNo, chkDir2MsSqlAuth,
           cmbDir2MsSqlExistingDatabase, cmdDir2MsSqlConnect, cmdDir2MsSqlDisconnect},
          opnDir2MsSqlExistingDb,
          opnDir2MsSqlNewDb,
          txtDir2MsSqlNewDatabase,
          opnDir2MsSqlMerge,
          opnDir2MsSqlOverwite};
}

void frmWizard::wireDirectionPages() {
  onSelected(optMsSqlToMySql, &frmWizard::optMsSqlToMySql_Click);
  onSelected(optMySqlToMsSql, &frmWizard::optMySqlToMsSql_Click);
  onValueChanged(chkWinAuth, &frmWizard::chkWinAuth_Click);
  onValueChanged(chkDir2MsSqlAuth, &frmWizard::chkDir2MsSqlAuth_Click);
  onSelected(optExistingDb, &frmWizard::optExistingDb_Click);
  onSelected(optNewDb, &frmWizard::optNewDb_Click);
  onSelected(opnDir2MsSqlExistingDb, &frmWizard::opnDir2MsSqlExistingDb_Click);
  onSelected(opnDir2MsSqlNewDb, &frmWizard::opnDir2MsSqlNewDb_Click);
  onSelected(opnMerge, &frmWizard::opnMerge_Click);
  onSelected(opnOverwite, &frmWizard::opnOverwite_Click);
  onSelected(opnDir2MsSqlMerge, &frmWizard::opnDir2MsSqlMerge_Click);
  onSelected(opnDir2MsSqlOverwite, &frmWizard::opnDir2MsSqlOverwite_Click);
  onClick(cmdSrcDisconnect, &frmWizard::cmdSrcDisconnect_Click);
  onClick(cmdDir2MysqlDisconnect, &frmWizard::cmdDir2MysqlDisconnect_Click);
  onClick(cmdDestDisconnect, &frmWizard::cmdDestDisconnect_Click);
  onClick(cmdDir2MsSqlDisconnect, &frmWizard::cmdDir2MsSqlDisconnect_Click);
}

void frmWizard::optMsSqlToMySql_Click() {
  chooseDirection(DirectionMsSqlToMySql);
}
void frmWizard::optMySqlToMsSql_Click() {
  chooseDirection(DirectionMySqlToMsSql);
}

void frmWizard::chooseDirection(Direction direction) {
  for (QLineEdit* box : {txtDestHost, txtDestPassword, txtDestUserName, txtDestPortNumber, txtSrcHost, txtSrcPassword,
                         txtSrcUsername, txtSrcPortnumber})
    box->clear();
  cmbDestExistingDatabase->clear();
  cmbSrcExistingDatabase->clear();
  cmdDestConnect->setEnabled(true);
  if (direction == DirectionMySqlToMsSql) cmdSrcConnect->setEnabled(true);
  lstSrcTables->clear();
  lstDestTables->clear();
  createPair(direction);
  if (direction == DirectionMsSqlToMySql) {
    dbSrc->setPortNo(1433);
    dbSrc->setServer("localhost");
    dbSrc->setUserId("sa");
    dbDest->setPortNo(3306);
    dbDest->setServer("localhost");
    dbDest->setUserId("root");
  }
  // The new objects know no server and no database yet: no page of theirs may look connected,
  // nor show Overwrite while they merge.
  makeUnconnected(direction);
}

void frmWizard::createPair(Direction direction) {
  // The old pair lets go of the sinks first, so none of its events reaches the wizard any more.
  if (dbSrc) dbSrc->setEvents(nullptr);
  if (dbDest) dbDest->setEvents(nullptr);
  dbSrc = services_.createDatabase(sourceKind(direction), host_);
  dbDest = services_.createDatabase(destinationKind(direction), host_);
  srcKind_ = sourceKind(direction);
  engine::IDatabase& msSql = direction == DirectionMsSqlToMySql ? *dbSrc : *dbDest;
  engine::IDatabase& mySql = direction == DirectionMsSqlToMySql ? *dbDest : *dbSrc;
  msSql.setEvents(&dbMsSqlRef);
  mySql.setEvents(&dbMySqlRef);
}

void frmWizard::makeUnconnected(Direction direction) {
  disconnectSource(sourcePage(direction));
  const DestinationPage destination = destinationPage(direction);
  destination.existing->setEnabled(true);
  destination.created->setEnabled(true);
  destination.connect->setEnabled(true);
  destination.disconnect->setEnabled(false);
  destination.databases->clear();
  destination.databases->setEnabled(false);
  // In new-database mode Merge, Overwrite and the caption are right already; a created
  // database had locked the new-name box.
  if (destination.existing->isChecked())
    existingDatabaseMode(destination);
  else
    destination.newName->setEnabled(true);
  select(destination.merge);
}

// Ticked: the user and password boxes are greyed and locked, their text kept.
void frmWizard::lockLogin(const ConnectionPage& page, bool locked) {
  for (QLineEdit* box : {page.user, page.password}) {
    box->setEnabled(!locked);
    setBackColor(box, locked ? GreyedBackColor : WhiteBackColor);
  }
}

void frmWizard::chkWinAuth_Click() {
  dbSrc->setWinNTAuthentication(chkWinAuth->isChecked());
  lockLogin(sourcePage(DirectionMsSqlToMySql), chkWinAuth->isChecked());
}

void frmWizard::chkDir2MsSqlAuth_Click() {
  dbDest->setWinNTAuthentication(chkDir2MsSqlAuth->isChecked());
  lockLogin(destinationPage(DirectionMySqlToMsSql), chkDir2MsSqlAuth->isChecked());
}

void frmWizard::existingDatabaseMode(const DestinationPage& page) {
  page.merge->setEnabled(true);
  page.overwrite->setEnabled(true);
  page.newName->setEnabled(false);
  page.databases->setEnabled(false);
  page.connect->setCaption(QStringLiteral("Connect"));
  page.databases->clear();
}

// The database list is left as it is.
void frmWizard::newDatabaseMode(const DestinationPage& page) {
  page.merge->setEnabled(false);
  page.overwrite->setEnabled(false);
  page.newName->setEnabled(true);
  page.connect->setCaption(QStringLiteral("Create New Database"));
}

void frmWizard::optExistingDb_Click() {
  existingDatabaseMode(destinationPage(DirectionMsSqlToMySql));
}
void frmWizard::optNewDb_Click() {
  newDatabaseMode(destinationPage(DirectionMsSqlToMySql));
}
void frmWizard::opnDir2MsSqlExistingDb_Click() {
  existingDatabaseMode(destinationPage(DirectionMySqlToMsSql));
}
void frmWizard::opnDir2MsSqlNewDb_Click() {
  newDatabaseMode(destinationPage(DirectionMySqlToMsSql));
}

// The mode goes to the source object, although the options stand on the destination page: only
// the source's mode governs a transfer.
void frmWizard::opnMerge_Click() {
  dbSrc->setConvertMode(engine::ConvertModeMerge);
}
void frmWizard::opnOverwite_Click() {
  dbSrc->setConvertMode(engine::ConvertModeOverwrite);
}
void frmWizard::opnDir2MsSqlMerge_Click() {
  dbSrc->setConvertMode(engine::ConvertModeMerge);
}
void frmWizard::opnDir2MsSqlOverwite_Click() {
  dbSrc->setConvertMode(engine::ConvertModeOverwrite);
}

// Disconnect only resets the page; the database object is not called.
void frmWizard::disconnectSource(const ConnectionPage& page) {
  const bool focused = focusWidget() == page.disconnect;
  page.disconnect->setEnabled(false);
  page.connect->setEnabled(true);
  page.databases->clear();
  page.databases->setEnabled(false);
  // Not on to the next stop of the Tab order (the list, then Cancel), but to the button that
  // connects the page again.
  if (focused) page.connect->setFocus();
}

// The page ends in existing-database mode, unconnected.
void frmWizard::disconnectDestination(const DestinationPage& page) {
  const bool focused = focusWidget() == page.disconnect;
  page.existing->setEnabled(true);
  page.created->setEnabled(true);
  page.connect->setEnabled(true);
  page.disconnect->setEnabled(false);
  page.newName->setEnabled(false);
  page.databases->setEnabled(false);
  select(page.existing);
  page.databases->clear();
  if (focused) page.connect->setFocus();
}

void frmWizard::cmdSrcDisconnect_Click() {
  disconnectSource(sourcePage(DirectionMsSqlToMySql));
}
void frmWizard::cmdDir2MysqlDisconnect_Click() {
  disconnectSource(sourcePage(DirectionMySqlToMsSql));
}
void frmWizard::cmdDestDisconnect_Click() {
  disconnectDestination(destinationPage(DirectionMsSqlToMySql));
}
void frmWizard::cmdDir2MsSqlDisconnect_Click() {
  disconnectDestination(destinationPage(DirectionMySqlToMsSql));
}

}  // namespace wizard
