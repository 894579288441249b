#pragma once
// The wizard window: five steps on seven pages, the step list, the navigation bar, and the state
// the rest of the program reads (the two database objects, the table list, the log).
//
// The form is split over files by job: frmWizard.cpp the shell (load, unload, help, logo),
// WizardLayout.cpp and PageLayout.cpp the controls, Navigation.cpp the navigation bar,
// PageEntry.cpp GoToStep with its guards, DirectionPages.cpp the direction and connection pages,
// Config.cpp the last-used settings, ConnectButtons.cpp the Connect buttons, TableSelection.cpp the
// table lists, TransferRun.cpp the transfer button, TransferProgress.cpp the transfer events,
// RunSettingsFile.cpp the batch run, ScheduleButton.cpp the scheduling dialog's button.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/IDatabase.h"
#include "platform/system/TextFile.h"
#include "wizard/Databases.h"
#include "wizard/EventSink.h"
#include "wizard/TransferOutcome.h"
#include "wizard/WizardHost.h"
#include "wizard/frmSchedule.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;

namespace ui {
class KivButtons_H;
}

namespace wizard {

class StepMarker;

// What the wizard reaches outside itself; tests put their own in place.
struct WizardServices {
  DatabaseFactory createDatabase = createServerDatabase;
  // Opens the help at a context number; empty: the program's help viewer.
  std::function<void(std::int32_t)> showHelp;
  std::function<void(const QUrl&)> openWebPage;  // empty: the desktop's open action
  QString dataFolder;                            // where `config` lives; empty: the user's data folder
  ScheduleServices schedule;                     // what the scheduling dialog reaches
  // The monotonic clock that times a transfer; empty: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// The controls of a connection page, whichever direction it belongs to.
struct ConnectionPage {
  QLineEdit* host;
  QLineEdit* user;
  QLineEdit* password;
  QLineEdit* port;
  QCheckBox* winAuth;  // none on the MySQL pages
  QComboBox* databases;
  ui::KivButtons_H* connect;
  ui::KivButtons_H* disconnect;
};
struct DestinationPage : ConnectionPage {
  QRadioButton* existing;
  QRadioButton* created;
  QLineEdit* newName;
  QRadioButton* merge;
  QRadioButton* overwrite;
};

// The product's web page, opened by the logo.
inline const QUrl ProductWebPage{QStringLiteral("https://tablora.example.org/")};

class frmWizard final : public QWidget {
 public:
  // The open conversion log of a batch run; empty in the wizard.
  std::optional<sys::TextFile> tsLog;

 private:
  // Declared before the database objects, which hold them, so that they outlive them.
  WizardServices services_;
  WizardHost host_{tsLog};
  EventSink dbMsSqlRef{*this};
  EventSink dbMySqlRef{*this};

 public:
  explicit frmWizard(WizardServices services = {});
  ~frmWizard() override;
  frmWizard(const frmWizard&) = delete;
  frmWizard& operator=(const frmWizard&) = delete;

  // --- Start-up and shell (frmWizard.cpp) ---
  void Form_Load();
  // Ends the program, whatever the reason for the unload; `Cancel` is not touched.
  void Form_Unload(std::int16_t& Cancel);
  // Sees every key pressed in the window before its controls do; a KeyCode set to 0 goes no
  // further.
  void Form_KeyDown(std::int16_t& KeyCode, Qt::KeyboardModifiers Shift);
  // The help context of the step on view.
  std::int32_t HelpContextId() const;

  // --- Batch run (RunSettingsFile.cpp) ---
  // Runs the conversion of a settings file open at its first line, appending its progress to the
  // log the file names (kept open in tsLog). A failure ends the program in a batch run.
  void RunSettingsFile(sys::TextFile& SettingsStream);

  // --- Public state ---
  // The pair of the current direction; none until a direction is chosen.
  std::unique_ptr<engine::IDatabase> dbSrc;
  std::unique_ptr<engine::IDatabase> dbDest;
  // The tables to convert, in the order of the selected list; none until the last page is entered.
  std::optional<engine::NameList> colTables;
  std::int16_t mnCurStep = 0;      // the page on view, 0 to 6
  std::int16_t currentScreen = 0;  // the step on view minus one, 0 to 4
  // The direction of the current pair (taken from the class of dbSrc).
  bool sourceIsMsSql() const noexcept { return dbSrc != nullptr && srcKind_ == ServerKind::MsSql; }

  // How the last transfer went (TransferProgress.cpp keeps it, in both modes).
  TransferOutcome transferOutcome;

  // --- Transfer events (TransferProgress.cpp): both sinks run these ---
  void dbMsSqlRef_ErrorOccured(const std::string& Message, std::int32_t messageStyle, const std::string& source);
  void dbMsSqlRef_ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded);
  void dbMsSqlRef_ConversionEnded();
  void dbMsSqlRef_TableConversionSuccessed(const std::string& strTableName);
  void dbMsSqlRef_TableConversionFailed(const std::string& strTableName);
  void dbMsSqlRef_TableContentTransferStarted(const std::string& strTableName, std::int32_t lngNoOfRecords);
  void dbMsSqlRef_TableRecordConverted();
  void dbMsSqlRef_TableConversionStarted(const std::string& strTableName);
  void dbMsSqlRef_TableRelationsConversionStarted(const std::string& strTableName);

  // The pictures of the help image: 1 normal, 2 with the pointer over it; no 0.
  std::array<QPixmap, 3> imglstImages{};

  // The pages of a direction: `sourcePage(DirectionMsSqlToMySql)` is page 1, its destination page 2.
  ConnectionPage sourcePage(Direction direction) const;
  DestinationPage destinationPage(Direction direction) const;
  // The direction of the current pair.
  Direction currentDirection() const noexcept {
    return sourceIsMsSql() ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
  }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls. From outside the form they are reached through the page views above or by object
  // name: a control is named as its member, an element of an array as in "cmdNav(3)".
  // --- Controls: the shell ---
  QLabel* lblTitle = nullptr;
  QLabel* Image2 = nullptr;  // the logo
  std::array<QLabel*, 5> lblleft{};
  std::array<StepMarker*, 5> shpCircle{};
  std::array<QGroupBox*, 7> fraStep{};
  QWidget* picNav = nullptr;
  QLabel* imgHelp = nullptr;
  // 1 Cancel, 2 Back, 3 Next, 4 Finish; there is no element 0.
  std::array<ui::KivButtons_H*, 5> cmdNav{};

  // --- Page 0: direction ---
  QRadioButton* optMsSqlToMySql = nullptr;
  QRadioButton* optMySqlToMsSql = nullptr;

  // --- Page 1: MS SQL source of direction 1 ---
  QLineEdit* txtSrcHost = nullptr;
  QLineEdit* txtSrcUsername = nullptr;
  QLineEdit* txtSrcPassword = nullptr;
  QLineEdit* txtSrcPortnumber = nullptr;
  QCheckBox* chkWinAuth = nullptr;
  QComboBox* cmbSrcExistingDatabase = nullptr;
  ui::KivButtons_H* cmdSrcConnect = nullptr;
  ui::KivButtons_H* cmdSrcDisconnect = nullptr;

  // --- Page 2: MySQL destination of direction 1 ---
  QLineEdit* txtDestHost = nullptr;
  QLineEdit* txtDestUserName = nullptr;
  QLineEdit* txtDestPassword = nullptr;
  QLineEdit* txtDestPortNumber = nullptr;
  QRadioButton* optExistingDb = nullptr;
  QComboBox* cmbDestExistingDatabase = nullptr;
  QRadioButton* optNewDb = nullptr;
  QLineEdit* txtDestNewDbName = nullptr;
  QRadioButton* opnMerge = nullptr;
  QRadioButton* opnOverwite = nullptr;
  ui::KivButtons_H* cmdDestConnect = nullptr;
  ui::KivButtons_H* cmdDestDisconnect = nullptr;

  // --- Page 3: MySQL source of direction 2 ---
  QLineEdit* txtDir2MysqlHost = nullptr;
  QLineEdit* txtDir2MysqlUsername = nullptr;
  QLineEdit* txtDir2MysqlPassword = nullptr;
  QLineEdit* txtDir2MysqlPortNo = nullptr;
  QComboBox* cmbDir2MysqlDatabases = nullptr;
  ui::KivButtons_H* cmdDir2MysqlConnect = nullptr;
  ui::KivButtons_H* cmdDir2MysqlDisconnect = nullptr;

  // --- Page 4: MS SQL destination of direction 2 ---
  QLineEdit* txtDir2MsSqlHost = nullptr;
  QLineEdit* txtDir2MsSqlUsername = nullptr;
  QLineEdit* txtDir2MsSqlPassword = nullptr;
  QLineEdit* txtDir2MsSqlPortNo = nullptr;
  QCheckBox* chkDir2MsSqlAuth = nullptr;
  QRadioButton* opnDir2MsSqlExistingDb = nullptr;
  QComboBox* cmbDir2MsSqlExistingDatabase = nullptr;
  QRadioButton* opnDir2MsSqlNewDb = nullptr;
  QLineEdit* txtDir2MsSqlNewDatabase = nullptr;
  QRadioButton* opnDir2MsSqlMerge = nullptr;
  QRadioButton* opnDir2MsSqlOverwite = nullptr;
  ui::KivButtons_H* cmdDir2MsSqlConnect = nullptr;
  ui::KivButtons_H* cmdDir2MsSqlDisconnect = nullptr;

  // --- Page 5: tables ---
  QListWidget* lstSrcTables = nullptr;   // "Available tables:"
  QListWidget* lstDestTables = nullptr;  // "Selected tables:"
  ui::KivButtons_H* cmdSLR = nullptr;    // ">"
  ui::KivButtons_H* cmdMLR = nullptr;    // ">>"
  ui::KivButtons_H* cmdSRL = nullptr;    // "<"
  ui::KivButtons_H* cmdMRL = nullptr;    // "<<"
  QCheckBox* chkConvertDefOnly = nullptr;
  QCheckBox* chkReplaceSpaceWithUnderscore = nullptr;
  QCheckBox* chkConvertRelationShips = nullptr;

  // --- Page 6: transfer ---
  QListWidget* lstSelectedTables = nullptr;   // "Tables in que"
  QListWidget* lstConvertedTables = nullptr;  // "Converted tables "
  QLabel* lblStatus = nullptr;
  QProgressBar* pbTablesProgress = nullptr;   // "Overall Progress"
  QProgressBar* pbRecordsProgress = nullptr;  // "Table Progress"
  ui::KivButtons_H* cmdTransferTables = nullptr;
  ui::KivButtons_H* cmdSchedule = nullptr;

  // Layout (WizardLayout.cpp, PageLayout.cpp).
  void buildShell();
  void buildDirectionPage();
  void buildSourcePages();
  void buildDestinationPages();
  void buildTablePage();
  void buildTransferPage();
  // The Tab key follows the screen: each page top to bottom, a page's buttons after the boxes
  // beside them, then the navigation bar from left to right.
  void orderTabs();
  // Gives every control its member name as object name.
  void nameControls();

  // Handler plumbing: every handler runs through runHandler, so that neither the end of the
  // program nor a failure crosses Qt's event dispatch.
  void runHandler(const std::function<void()>& handler);
  void onClick(ui::KivButtons_H* button, void (frmWizard::*handler)());
  // Option and check boxes run their handler when the user changes them, and when code sets
  // them through select() and setTicked(), which run it directly, inside the caller's handler.
  void onSelected(QRadioButton* option, void (frmWizard::*handler)());
  void onValueChanged(QCheckBox* box, void (frmWizard::*handler)());
  // Selects `option` and runs its handler, also when it was selected already.
  void select(QRadioButton* option);
  // Ticks or unticks `box`; its handler runs when that changes its value.
  void setTicked(QCheckBox* box, bool ticked);

  // Shell (frmWizard.cpp).
  void imgHelp_Click();
  void imgHelp_MouseMove();
  void picNav_MouseMove();
  void Image2_Click();
  // The user's data folder (or the one the services name), holding `config` and the settings files.
  QString dataFolder() const;
  QString configPath() const;

  // Navigation (Navigation.cpp).
  void wireNavigation();
  void cmdNav_Click(std::int16_t Index);
  void runNavClick(std::int16_t Index);
  void SetStepTitle(std::int16_t Frame);
  void UpdateNavButtons(std::int16_t Frame);
  void HighlightStep(std::int16_t Frame);

  // Page entry (PageEntry.cpp).
  void GoToStep(std::int16_t Frame);
  bool enterSourcePage(std::int16_t Frame);
  bool enterDestinationPage(std::int16_t Frame);
  bool enterTablePage();
  bool enterTransferPage();
  void switchToPage(std::int16_t Frame);

  // Direction and connection pages (DirectionPages.cpp).
  void wireDirectionPages();
  void chooseDirection(Direction direction);
  // Creates dbSrc and dbDest for `direction` and binds them to the sinks.
  void createPair(Direction direction);
  void makeUnconnected(Direction direction);
  void lockLogin(const ConnectionPage& page, bool locked);
  void existingDatabaseMode(const DestinationPage& page);
  void newDatabaseMode(const DestinationPage& page);
  void disconnectSource(const ConnectionPage& page);
  void disconnectDestination(const DestinationPage& page);
  void optMsSqlToMySql_Click();
  void optMySqlToMsSql_Click();
  void chkWinAuth_Click();
  void chkDir2MsSqlAuth_Click();
  void optExistingDb_Click();
  void optNewDb_Click();
  void opnDir2MsSqlExistingDb_Click();
  void opnDir2MsSqlNewDb_Click();
  void opnMerge_Click();
  void opnOverwite_Click();
  void opnDir2MsSqlMerge_Click();
  void opnDir2MsSqlOverwite_Click();
  void cmdSrcDisconnect_Click();
  void cmdDir2MysqlDisconnect_Click();
  void cmdDestDisconnect_Click();
  void cmdDir2MsSqlDisconnect_Click();

  // Connect and Create buttons (ConnectButtons.cpp).
  void wireConnectButtons();
  void cmdSrcConnect_Click();
  void cmdDestConnect_Click();
  void cmdDir2MysqlConnect_Click();
  void cmdDir2MsSqlConnect_Click();
  void connectPage(std::int16_t Frame);

  // Table selection (TableSelection.cpp).
  void wireTableSelection();
  void cmdSLR_Click();
  void cmdMLR_Click();
  void cmdSRL_Click();
  void cmdMRL_Click();
  void lstSrcTables_DblClick();
  void lstDestTables_DblClick();

  // The transfer and its progress (TransferRun.cpp, TransferProgress.cpp).
  void wireTransferPage();
  void cmdTransferTables_Click();
  void restoreReadyState();
  void ReportMessage(const QString& Message, const QString& Title, std::int32_t& Style);
  // Lets pending window messages run, so the page repaints and Cancel can be reached.
  void pump();
  std::chrono::steady_clock::time_point now() const;
  std::chrono::steady_clock::time_point StartTime;
  std::chrono::steady_clock::time_point lastRowPump_;  // when a row's event last let the window run

  // The scheduling dialog (ScheduleButton.cpp).
  void wireScheduleButton();
  void cmdSchedule_Click();

  // Last-used settings (Config.cpp).
  void SaveConfig();
  void LoadConfig();

  ServerKind srcKind_ = ServerKind::MsSql;
  std::array<QString, 10> ConfigValues;
  bool ReadyToConvert = false;
  std::array<QButtonGroup*, 5> optionGroups_{};
  std::unordered_map<const QAbstractButton*, void (frmWizard::*)()> valueHandlers_;
  // A navigation click that arrives while a page change runs waits for its end.
  bool changingPage_ = false;
  std::vector<std::int16_t> heldNavClicks_;
};

// A control's own Enabled setting, whatever the page around it: a parked page is disabled, and
// its Connect button still tells whether the page is connected.
bool isEnabledOwn(const QWidget* control);

}  // namespace wizard
