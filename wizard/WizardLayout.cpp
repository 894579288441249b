// The frame of the wizard window: logo, step title, step list, the seven page frames and the
// navigation bar.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "wizard/LayoutHelpers.h"
#include "wizard/Navigation.h"
#include "wizard/StepMarker.h"
#include "wizard/WizardImages.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// Colours are written 0xBBGGRR, blue first: 0xAB6647 is red 0x47, green 0x66, blue 0xAB, the same
// blue as the disc of the normal help picture. Swapping the bytes to the usual RGB order would
// turn it brown.
constexpr std::uint32_t WindowBackColor = 0xAB6647;
constexpr std::uint32_t NavBarBackColor = 0x854D35;
constexpr std::uint32_t PageBackColor = 0xFAF4F0;
// A twip is 1/1440 inch. Places in this window are given in twips and turned into pixels when they
// are applied.
constexpr int ClientWidth = 9225;  // twips
constexpr int ClientHeight = 6525;
// Left, top, width and height shared by all the page frames. The right edge is 2415 + 6660 = 9075,
// which leaves 150 to the window's edge; the bottom is 720 + 4860 = 5580, which leaves 120 above
// the navigation bar at 5700.
constexpr Twips PagePlace{2415, 720, 6660, 4860};

// Fewer steps than pages, because connecting to source and target has one pair of pages for each
// direction. The index here is a step, not a page, and also selects the marker and label in
// shpCircle and lblleft.
const std::array<const char*, 5> StepCaptions = {"Select Direction", "Connect to Source", "Connect to Target",
                                                 "Select Tables", "Done!"};
// The index is the page number, the same as in fraStep: 1 and 2 belong to the first direction, 3
// and 4 to the second, and 0, 5 and 6 to both.
const std::array<const char*, 7> PageCaptions = {"Select Conversion Direction",
                                                 "Dir 1 - Connect To MS SQL Database ",
                                                 "Dir 1 - Connect To MySQL Database",
                                                 "Dir 2 - Connect To MySQL Database",
                                                 "Dir 2 - Connect To MS SQL Database",
                                                 "Select Tables",
                                                 "Finished !"};

// The palette alone is not enough: a child widget leaves its background to the parent unless it is
// told to fill it itself.
void fillWith(QWidget* widget, std::uint32_t bgr) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ui::vbColor(bgr));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// Makes the frame only; the controls inside the pages are not created here. Whatever uses fraStep,
// picNav or cmdNav as a parent or target has to run after this.
void frmWizard::buildShell() {
  setWindowTitle(QStringLiteral("Tablora"));
  // A fixed dialog border without minimise and maximise boxes.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // The controls have fixed places and no layout moves them, so the window must not change size.
  setFixedSize(ui::twipsToPixels(ClientWidth), ui::twipsToPixels(ClientHeight));
  fillWith(this, WindowBackColor);

  Image2 = new QLabel(this);
  place(Image2, {150, 120, 2100, 720});
  // Read after the label has been placed, because the logo is drawn to the label's own size.
  Image2->setPixmap(logoPicture(Image2->size()));
  Image2->setCursor(Qt::PointingHandCursor);

  lblTitle = makeLabel(this, QString(), {2415, 210, 6660, 420});
  QFont titleFont = lblTitle->font();
  titleFont.setBold(true);
  // Relative to the font the label already has: 9 points become 11.25.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
  lblTitle->setFont(titleFont);
  QPalette titlePalette = lblTitle->palette();
  titlePalette.setColor(QPalette::WindowText, Qt::white);
  lblTitle->setPalette(titlePalette);

  for (std::size_t i = 0; i < StepCaptions.size(); ++i) {
    // Rows are 660 twips apart: the five tops run from 1500 to 4140, and the last marker ends at
    // 4380, well above the navigation bar. The label starts 15 higher than its marker and is 60
    // taller.
    const int top = 1500 + static_cast<int>(i) * 660;
    shpCircle[i] = new StepMarker(this);
    place(shpCircle[i], {300, top, 240, 240});
    lblleft[i] = makeLabel(this, StepCaptions[i], {630, top - 15, 1770, 300});
    lblleft[i]->setWordWrap(false);
  }

  for (std::size_t i = 0; i < PageCaptions.size(); ++i) {
    fraStep[i] = new QGroupBox(QString::fromLatin1(PageCaptions[i]), this);
    // All the pages lie on the same spot, so only one can be seen at a time.
    place(fraStep[i], PagePlace);
    fillWith(fraStep[i], PageBackColor);
    // Pages are enabled when shown; until then none takes the focus from out of sight.
    fraStep[i]->setEnabled(false);
  }

  picNav = new QWidget(this);
  // The bar takes the full width and the rest of the height: 6525 - 5700 = 825.
  place(picNav, {0, 5700, ClientWidth, ClientHeight - 5700});
  fillWith(picNav, NavBarBackColor);
  // Without tracking, mouse moves are reported only while a button is held down. Both the bar and
  // the image on it need it, as moves over the image go to the image first.
  picNav->setMouseTracking(true);

  imgHelp = new QLabel(picNav);
  place(imgHelp, {300, 172, 480, 480});
  // Slot 1 is the normal look and slot 2 the one under the pointer; slot 0 is not filled here. The
  // width is read after the image has been placed, so both pictures fit it.
  imglstImages[1] = helpPicture(false, imgHelp->width());
  imglstImages[2] = helpPicture(true, imgHelp->width());
  imgHelp->setPixmap(imglstImages[1]);
  imgHelp->setToolTip(QStringLiteral("Help"));
  imgHelp->setMouseTracking(true);
  imgHelp->setCursor(Qt::PointingHandCursor);

  // Each entry is a caption and a left edge in twips. Entry 0 only fills the place, so that an
  // index here equals the index in cmdNav; the loop starts at 1 and makes no button for it. With a
  // width of 1275, Finish ends at 7800 + 1275 = 9075, flush with the right edge of the pages.
  const std::array<std::pair<const char*, int>, 5> navButtons = {
      {{nullptr, 0}, {"Cancel", 3450}, {"<< Back", 5040}, {"Next >>", 6420}, {"Finish", 7800}}};
  for (std::size_t i = 1; i < navButtons.size(); ++i)
    cmdNav[i] = makeButton(picNav, QString::fromLatin1(navButtons[i].first), static_cast<int>(i),
                           {navButtons[i].second, 202, 1275, 420});
}

// Call it once all the pages are built: the list copies the pointers as they are now, and a
// control made later would not be in the chain. One chain serves both directions, because Tab
// passes over controls on a disabled page.
void frmWizard::orderTabs() {
  const std::vector<QWidget*> chain = {
      optMsSqlToMySql, optMySqlToMsSql,
      // Page 1
      txtSrcHost, txtSrcUsername, txtSrcPassword, txtSrcPortnumber, chkWinAuth, cmdSrcConnect, cmdSrcDisconnect,
      cmbSrcExistingDatabase,
      // Page 2
      txtDestHost, txtDestUserName, txtDestPassword, txtDestPortNumber, cmdDestConnect, cmdDestDisconnect,
      optExistingDb, cmbDestExistingDatabase, optNewDb, txtDestNewDbName, opnMerge, opnOverwite,
      // Page 3
      txtDir2MysqlHost, txtDir2MysqlUsername, txtDir2MysqlPassword, txtDir2MysqlPortNo, cmdDir2MysqlConnect,
      cmdDir2MysqlDisconnect, cmbDir2MysqlDatabases,
      // Page 4
      txtDir2MsSqlHost, txtDir2MsSqlUsername, txtDir2MsSqlPassword, txtDir2MsSqlPortNo, chkDir2MsSqlAuth,
      cmdDir2MsSqlConnect, cmdDir2MsSqlDisconnect, opnDir2MsSqlExistingDb, cmbDir2MsSqlExistingDatabase,
      opnDir2MsSqlNewDb, txtDir2MsSqlNewDatabase, opnDir2MsSqlMerge, opnDir2MsSqlOverwite,
      // Page 5
      lstSrcTables, cmdSLR, cmdMLR, cmdSRL, cmdMRL, lstDestTables, chkConvertDefOnly, chkReplaceSpaceWithUnderscore,
      chkConvertRelationShips,
      // Page 6
      lstSelectedTables, lstConvertedTables, cmdTransferTables, cmdSchedule,
      // The navigation bar
      cmdNav[NavCancel], cmdNav[NavBack], cmdNav[NavNext], cmdNav[NavFinish]};
  // Each call puts the second widget right after the first, so the pairs must be linked from front
  // to back: 0 to 1, then 1 to 2. A new control goes into the list at the place where Tab should
  // reach it.
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// Gives the controls the names of their members as object names, by which Qt can find them, for
// example with findChild or in a style sheet. Every control listed must exist by now, since each
// pointer is used at once.
void frmWizard::nameControls() {
  // Elements are named with their index, such as "fraStep(0)". Slots before `first` are skipped,
  // which matters for cmdNav: its slot 0 has no button to name.
  const auto nameArray = [](const auto& controls, const char* array, std::size_t first) {
    for (std::size_t i = first; i < controls.size(); ++i)
      controls[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i));
  };
  nameArray(lblleft, "lblleft", 0);
  nameArray(shpCircle, "shpCircle", 0);
  nameArray(fraStep, "fraStep", 0);
  nameArray(cmdNav, "cmdNav", NavCancel);
  // Kept by hand: a new control has no object name until it is added here. The text repeats the
  // member's spelling exactly, as in "opnOverwite", and a lookup has to use the same spelling.
  const std::initializer_list<std::pair<QWidget*, const char*>> named = {
      {lblTitle, "lblTitle"},
      {Image2, "Image2"},
      {picNav, "picNav"},
      {imgHelp, "imgHelp"},
      {optMsSqlToMySql, "optMsSqlToMySql"},
      {optMySqlToMsSql, "optMySqlToMsSql"},
      {txtSrcHost, "txtSrcHost"},
      {txtSrcUsername, "txtSrcUsername"},
      {txtSrcPassword, "txtSrcPassword"},
      {txtSrcPortnumber, "txtSrcPortnumber"},
      {chkWinAuth, "chkWinAuth"},
      {cmbSrcExistingDatabase, "cmbSrcExistingDatabase"},
      {cmdSrcConnect, "cmdSrcConnect"},
      {cmdSrcDisconnect, "cmdSrcDisconnect"},
      {txtDestHost, "txtDestHost"},
      {txtDestUserName, "txtDestUserName"},
      {txtDestPassword, "txtDestPassword"},
      {txtDestPortNumber, "txtDestPortNumber"},
      {optExistingDb, "optExistingDb"},
      {cmbDestExistingDatabase, "cmbDestExistingDatabase"},
      {optNewDb, "optNewDb"},
      {txtDestNewDbName, "txtDestNewDbName"},
      {opnMerge, "opnMerge"},
      {opnOverwite, "opnOverwite"},
      {cmdDestConnect, "cmdDestConnect"},
      {cmdDestDisconnect, "cmdDestDisconnect"},
      {txtDir2MysqlHost, "txtDir2MysqlHost"},
      {txtDir2MysqlUsername, "txtDir2MysqlUsername"},
      {txtDir2MysqlPassword, "txtDir2MysqlPassword"},
      {txtDir2MysqlPortNo, "txtDir2MysqlPortNo"},
      {cmbDir2MysqlDatabases, "cmbDir2MysqlDatabases"},
      {cmdDir2MysqlConnect, "cmdDir2MysqlConnect"},
      {cmdDir2MysqlDisconnect, "cmdDir2MysqlDisconnect"},
      {txtDir2MsSqlHost, "txtDir2MsSqlHost"},
      {txtDir2MsSqlUsername, "txtDir2MsSqlUsername"},
      {txtDir2MsSqlPassword, "txtDir2MsSqlPassword"},
      {txtDir2MsSqlPortNo, "txtDir2MsSqlPortNo"},
      {chkDir2MsSqlAuth, "chkDir2MsSqlAuth"},
      {opnDir2MsSqlExistingDb, "opnDir2MsSqlExistingDb"},
      {cmbDir2MsSqlExistingDatabase, "cmbDir2MsSqlExistingDatabase"},
      {opnDir2MsSqlNewDb, "opnDir2MsSqlNewDb"},
      {txtDir2MsSqlNewDatabase, "txtDir2MsSqlNewDatabase"},
      {opnDir2MsSqlMerge, "opnDir2MsSqlMerge"},
      {opnDir2MsSqlOverwite, "opnDir2MsSqlOverwite"},
      {cmdDir2MsSqlConnect, "cmdDir2MsSqlConnect"},
      {cmdDir2MsSqlDisconnect, "cmdDir2MsSqlDisconnect"},
      {lstSrcTables, "lstSrcTables"},
      {lstDestTables, "lstDestTables"},
      {cmdSLR, "cmdSLR"},
      {cmdMLR, "cmdMLR"},
      {cmdSRL, "cmdSRL"},
      {cmdMRL, "cmdMRL"},
      {chkConvertDefOnly, "chkConvertDefOnly"},
      {chkReplaceSpaceWithUnderscore, "chkReplaceSpaceWithUnderscore"},
      {chkConvertRelationShips, "chkConvertRelationShips"},
      {lstSelectedTables, "lstSelectedTables"},
      {lstConvertedTables, "lstConvertedTables"},
      {lblStatus, "lblStatus"},
      {pbTablesProgress, "pbTablesProgress"},
      {pbRecordsProgress, "pbRecordsProgress"},
      {cmdTransferTables, "cmdTransferTables"},
      {cmdSchedule, "cmdSchedule"}};
  for (const auto& [control, name] : named) control->setObjectName(QLatin1String(name));
}

}  // namespace wizard
