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

// Ticked: the user and password boxes are greyed and locked, their text kept.
void lockLogin(bool ticked, std::initializer_list<QLineEdit*> boxes) {
  for (QLineEdit* box : boxes) {
    box->setEnabled(!ticked);
    setBackColor(box, ticked ? GreyedBackColor : WhiteBackColor);
  }
}

}  // namespace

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
  for (QLineEdit* box : {txtSrcUsername, txtSrcPassword, txtDir2MsSqlUsername, txtDir2MsSqlPassword})
    setBackColor(box, WhiteBackColor);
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
  const bool direction1 = direction == DirectionMsSqlToMySql;
  ui::KivButtons_H* sourceDisconnect = direction1 ? cmdSrcDisconnect : cmdDir2MysqlDisconnect;
  ui::KivButtons_H* sourceConnect = direction1 ? cmdSrcConnect : cmdDir2MysqlConnect;
  QComboBox* sourceDatabases = direction1 ? cmbSrcExistingDatabase : cmbDir2MysqlDatabases;
  sourceDisconnect->setEnabled(false);
  sourceConnect->setEnabled(true);
  sourceDatabases->clear();
  sourceDatabases->setEnabled(false);

  QRadioButton* existing = direction1 ? optExistingDb : opnDir2MsSqlExistingDb;
  QRadioButton* created = direction1 ? optNewDb : opnDir2MsSqlNewDb;
  QComboBox* databases = direction1 ? cmbDestExistingDatabase : cmbDir2MsSqlExistingDatabase;
  existing->setEnabled(true);
  created->setEnabled(true);
  (direction1 ? cmdDestConnect : cmdDir2MsSqlConnect)->setEnabled(true);
  (direction1 ? cmdDestDisconnect : cmdDir2MsSqlDisconnect)->setEnabled(false);
  databases->clear();
  databases->setEnabled(false);
  // The page's own mode handling sets the rest: new-name box, Merge and Overwrite, Connect's caption.
  select(existing->isChecked() ? existing : created);
  select(direction1 ? opnMerge : opnDir2MsSqlMerge);
}

void frmWizard::chkWinAuth_Click() {
  dbSrc->setWinNTAuthentication(chkWinAuth->isChecked());
  lockLogin(chkWinAuth->isChecked(), {txtSrcUsername, txtSrcPassword});
}

void frmWizard::chkDir2MsSqlAuth_Click() {
  dbDest->setWinNTAuthentication(chkDir2MsSqlAuth->isChecked());
  lockLogin(chkDir2MsSqlAuth->isChecked(), {txtDir2MsSqlUsername, txtDir2MsSqlPassword});
}

void frmWizard::optExistingDb_Click() {
  opnMerge->setEnabled(true);
  opnOverwite->setEnabled(true);
  txtDestNewDbName->setEnabled(false);
  cmbDestExistingDatabase->setEnabled(false);
  cmdDestConnect->setCaption(QStringLiteral("Connect"));
  cmbDestExistingDatabase->clear();
}

void frmWizard::optNewDb_Click() {
  opnMerge->setEnabled(false);
  opnOverwite->setEnabled(false);
  txtDestNewDbName->setEnabled(true);
  cmdDestConnect->setCaption(QStringLiteral("Create New Database"));
}

void frmWizard::opnDir2MsSqlExistingDb_Click() {
  opnDir2MsSqlMerge->setEnabled(true);
  opnDir2MsSqlOverwite->setEnabled(true);
  txtDir2MsSqlNewDatabase->setEnabled(false);
  cmbDir2MsSqlExistingDatabase->setEnabled(false);
  cmdDir2MsSqlConnect->setCaption(QStringLiteral("Connect"));
  cmbDir2MsSqlExistingDatabase->clear();
}

void frmWizard::opnDir2MsSqlNewDb_Click() {
  opnDir2MsSqlMerge->setEnabled(false);
  opnDir2MsSqlOverwite->setEnabled(false);
  txtDir2MsSqlNewDatabase->setEnabled(true);
  cmdDir2MsSqlConnect->setCaption(QStringLiteral("Create New Database"));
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
void frmWizard::cmdSrcDisconnect_Click() {
  cmdSrcDisconnect->setEnabled(false);
  cmdSrcConnect->setEnabled(true);
  cmbSrcExistingDatabase->clear();
  cmbSrcExistingDatabase->setEnabled(false);
}

void frmWizard::cmdDir2MysqlDisconnect_Click() {
  cmdDir2MysqlDisconnect->setEnabled(false);
  cmdDir2MysqlConnect->setEnabled(true);
  cmbDir2MysqlDatabases->clear();
  cmbDir2MysqlDatabases->setEnabled(false);
}

void frmWizard::cmdDestDisconnect_Click() {
  optExistingDb->setEnabled(true);
  optNewDb->setEnabled(true);
  cmdDestConnect->setEnabled(true);
  cmdDestDisconnect->setEnabled(false);
  txtDestNewDbName->setEnabled(false);
  cmbDestExistingDatabase->setEnabled(false);
  select(optExistingDb);
  cmbDestExistingDatabase->clear();
}

void frmWizard::cmdDir2MsSqlDisconnect_Click() {
  opnDir2MsSqlExistingDb->setEnabled(true);
  opnDir2MsSqlNewDb->setEnabled(true);
  cmdDir2MsSqlConnect->setEnabled(true);
  cmdDir2MsSqlDisconnect->setEnabled(false);
  txtDir2MsSqlNewDatabase->setEnabled(false);
  cmbDir2MsSqlExistingDatabase->setEnabled(false);
  select(opnDir2MsSqlExistingDb);
  cmbDir2MsSqlExistingDatabase->clear();
}

}  // namespace wizard
