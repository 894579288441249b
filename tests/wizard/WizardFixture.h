#pragma once
// The wizard on a scripted pair of database objects, with the recording message box, a private
// data folder, and helpers that walk the pages as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/DatabaseObject.h"
#include "platform/ado/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "tests/support/RecordingPresenter.h"
#include "wizard/StepMarker.h"
#include "wizard/frmWizard.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{' << list.join("\", \"").prepend('"').append('"').toStdString() << '}';
}

namespace wizardtest {

using wizard::frmWizard;
using wizard::ServerKind;

// What the scripted objects answer; one script serves every object the wizard creates.
struct Script {
  // What GetTablesFromDatabase gives, or throws.
  std::optional<engine::NameList> tables = engine::NameList{"customers", "orders"};
  std::optional<ado::Error> tablesError;
  std::function<void()> duringListing;  // runs inside GetTablesFromDatabase
  // Runs as TransferToDest, with the source and destination objects.
  std::function<void(engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&)> transfer;
  // What GetDatabases gives, or throws; what CreateDatabase answers. Both record their calls and
  // run duringServerCall inside them.
  std::optional<engine::NameList> databases = engine::NameList{"shop", "stock"};
  std::optional<ado::Error> databasesError;
  bool createAnswer = true;
  std::vector<std::string> createdNames;
  int databaseListings = 0;
  std::function<void()> duringServerCall;
  // Thrown when an object is created.
  std::optional<ado::Error> creationError;
  int objectsCreated = 0;
  int bindingsLeftAtDestruction = 0;  // objects destroyed while still bound to a sink
};

class ScriptedDatabase final : public engine::DatabaseObject {
 public:
  ScriptedDatabase(ServerKind serverKind, engine::Host& host, Script& script)
      : DatabaseObject(host), kind(serverKind), script_(script) {}
  ScriptedDatabase(const ScriptedDatabase&) = delete;
  ScriptedDatabase& operator=(const ScriptedDatabase&) = delete;
  ~ScriptedDatabase() override {
    if (listener != nullptr) ++script_.bindingsLeftAtDestruction;
  }

  // As the real MySQL class: Windows authentication is not its business.
  bool WinNTAuthentication() const override {
    if (kind == ServerKind::MySql)
      throw ado::Error(ado::errc::InvalidPropertyAccess, "MySql", "Invalid Property Access");
    return DatabaseObject::WinNTAuthentication();
  }
  void setWinNTAuthentication(bool value) override {
    if (kind == ServerKind::MySql)
      throw ado::Error(ado::errc::InvalidPropertyAccess, "MySql", "Invalid Property Access");
    DatabaseObject::setWinNTAuthentication(value);
  }

  std::optional<ado::Connection> OpenConnection(bool) override { return std::nullopt; }
  std::optional<engine::NameList> GetDatabases() override {
    ++script_.databaseListings;
    if (script_.duringServerCall) script_.duringServerCall();
    if (script_.databasesError) throw *script_.databasesError;
    return script_.databases;
  }
  bool CreateDatabase(const std::string& Name) override {
    script_.createdNames.push_back(Name);
    if (script_.duringServerCall) script_.duringServerCall();
    return script_.createAnswer;
  }
  std::optional<engine::NameList> GetTablesFromDatabase() override {
    ++tableListings;
    if (script_.duringListing) script_.duringListing();
    if (script_.tablesError) throw *script_.tablesError;
    return script_.tables;
  }
  void TransferToDest(engine::IDatabase& Dest, const engine::NameList& colSrcTables) override {
    if (script_.transfer) script_.transfer(*this, Dest, colSrcTables);
  }
  void setEvents(engine::TransferEvents* events) override {
    listener = events;
    DatabaseObject::setEvents(events);
  }
  using DatabaseObject::events;
  using DatabaseObject::host;

  const ServerKind kind;
  engine::TransferEvents* listener = nullptr;
  int tableListings = 0;

 private:
  Script& script_;
};

// The bytes of a file, or "<missing>".
inline QByteArray contentsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// A control of the wizard by its object name, as in control<QLineEdit>(*wizard, "txtSrcHost").
template <class Control = QWidget>
Control* control(const QWidget& window, const QString& name) {
  auto* found = dynamic_cast<Control*>(window.findChild<QWidget*>(name));
  // Thrown, so that the test stops with the name instead of crashing on the null pointer.
  if (found == nullptr) throw std::logic_error("no control of that kind named " + name.toStdString());
  return found;
}
// An element of a control array, as in control<QGroupBox>(*wizard, "fraStep", 2) for "fraStep(2)".
template <class Control = QWidget>
Control* control(const QWidget& window, const char* array, std::size_t index) {
  return control<Control>(window, QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
}

// A control's own Enabled setting, as the wizard reads it.
inline bool enabled(const QWidget* control) {
  return wizard::isEnabledOwn(control);
}

inline std::uint32_t textColorOf(const QLabel* label) {
  const QColor c = label->palette().color(QPalette::WindowText);
  return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

inline QStringList itemsOf(const QListWidget* list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
  return items;
}

inline QStringList itemsOf(const QComboBox* list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) items << list->itemText(row);
  return items;
}

inline std::vector<std::string> names(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

class WizardTest : public ::testing::Test {
 protected:
  static constexpr int ShownLeft = 161;    // 2415 twips
  static constexpr int ParkedLeft = -667;  // -10000 twips

  QString configPath() const { return home.filePath("config"); }

  void writeConfig(const QByteArray& bytes) const {
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  wizard::WizardServices services() {
    wizard::WizardServices s;
    s.createDatabase = [this](ServerKind kind, engine::Host& host) -> std::unique_ptr<engine::IDatabase> {
      if (script.creationError) throw *script.creationError;
      ++script.objectsCreated;
      return std::make_unique<ScriptedDatabase>(kind, host, script);
    };
    s.showHelp = [this](std::int32_t context) { helpContexts.push_back(context); };
    s.openWebPage = [this](const QUrl& address) { openedPages.push_back(address); };
    s.dataFolder = home.path();
    return s;
  }

  // A new wizard, loaded as at start-up.
  frmWizard& load() {
    wizard = std::make_unique<frmWizard>(services());
    wizard->Form_Load();
    return *wizard;
  }

  ScriptedDatabase& src() const { return dynamic_cast<ScriptedDatabase&>(*wizard->dbSrc); }
  ScriptedDatabase& dest() const { return dynamic_cast<ScriptedDatabase&>(*wizard->dbDest); }

  void cancel() const { control<ui::KivButtons_H>(*wizard, "cmdNav(1)")->click(); }
  void back() const { control<ui::KivButtons_H>(*wizard, "cmdNav(2)")->click(); }
  void next() const { control<ui::KivButtons_H>(*wizard, "cmdNav(3)")->click(); }
  void finish() const { control<ui::KivButtons_H>(*wizard, "cmdNav(4)")->click(); }

  // Selects every available table, in its order, and starts the transfer from the last page; with
  // `relationships`, the foreign keys are converted too.
  void selectAllAndTransfer(bool relationships = false) const {
    ASSERT_EQ(pageOnView(), 5);
    control<ui::KivButtons_H>(*wizard, "cmdMLR")->click();
    auto* convertRelationships = control<QCheckBox>(*wizard, "chkConvertRelationShips");
    if (relationships && !convertRelationships->isChecked()) convertRelationships->click();
    next();
    ASSERT_EQ(pageOnView(), 6);
    control<ui::KivButtons_H>(*wizard, "cmdTransferTables")->click();
  }

  // The page on view, as the screen shows it: the one frame standing at its place, enabled.
  int pageOnView() const {
    int shown = -1;
    for (int i = 0; i < 7; ++i) {
      const QGroupBox* page = control<QGroupBox>(*wizard, "fraStep", i);
      if (page->x() == ShownLeft) {
        EXPECT_EQ(shown, -1) << "two pages on view";
        EXPECT_TRUE(page->isEnabled());
        shown = i;
      } else {
        EXPECT_EQ(page->x(), ParkedLeft) << "page " << i;
        EXPECT_FALSE(page->isEnabled()) << "page " << i;
      }
    }
    EXPECT_EQ(shown, wizard->mnCurStep);
    return shown;
  }

  // What a successful Connect leaves on a source page.
  void connectSource(const QStringList& databases = {"shop", "stock"}) const {
    const bool direction1 = wizard->sourceIsMsSql();
    QComboBox* list = direction1 ? control<QComboBox>(*wizard, "cmbSrcExistingDatabase")
                                 : control<QComboBox>(*wizard, "cmbDir2MysqlDatabases");
    list->clear();
    list->addItems(databases);
    list->setEnabled(true);
    (direction1 ? control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")
                : control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlConnect"))
        ->setEnabled(false);
    (direction1 ? control<ui::KivButtons_H>(*wizard, "cmdSrcDisconnect")
                : control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlDisconnect"))
        ->setEnabled(true);
  }

  // What a successful Connect in existing-database mode leaves on a destination page.
  void connectDestination(const QStringList& databases = {"archive", "shop_copy"}) const {
    const bool direction1 = wizard->sourceIsMsSql();
    (direction1 ? control<QRadioButton>(*wizard, "optExistingDb")
                : control<QRadioButton>(*wizard, "opnDir2MsSqlExistingDb"))
        ->click();
    QComboBox* list = direction1 ? control<QComboBox>(*wizard, "cmbDestExistingDatabase")
                                 : control<QComboBox>(*wizard, "cmbDir2MsSqlExistingDatabase");
    list->addItems(databases);
    list->setEnabled(true);
    for (QWidget* off : {static_cast<QWidget*>(direction1 ? control<ui::KivButtons_H>(*wizard, "cmdDestConnect")
                                                          : control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")),
                         static_cast<QWidget*>(direction1 ? control<QRadioButton>(*wizard, "optExistingDb")
                                                          : control<QRadioButton>(*wizard, "opnDir2MsSqlExistingDb")),
                         static_cast<QWidget*>(direction1 ? control<QRadioButton>(*wizard, "optNewDb")
                                                          : control<QRadioButton>(*wizard, "opnDir2MsSqlNewDb"))})
      off->setEnabled(false);
    (direction1 ? control<ui::KivButtons_H>(*wizard, "cmdDestDisconnect")
                : control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlDisconnect"))
        ->setEnabled(true);
  }

  // What a successful Create leaves on a destination page in new-database mode.
  void createDestination() const {
    const bool direction1 = wizard->sourceIsMsSql();
    for (QWidget* off : {static_cast<QWidget*>(direction1 ? control<ui::KivButtons_H>(*wizard, "cmdDestConnect")
                                                          : control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")),
                         static_cast<QWidget*>(direction1 ? control<QLineEdit>(*wizard, "txtDestNewDbName")
                                                          : control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")),
                         static_cast<QWidget*>(direction1 ? control<QRadioButton>(*wizard, "optExistingDb")
                                                          : control<QRadioButton>(*wizard, "opnDir2MsSqlExistingDb")),
                         static_cast<QWidget*>(direction1 ? control<QRadioButton>(*wizard, "optNewDb")
                                                          : control<QRadioButton>(*wizard, "opnDir2MsSqlNewDb"))})
      off->setEnabled(false);
    (direction1 ? control<ui::KivButtons_H>(*wizard, "cmdDestDisconnect")
                : control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlDisconnect"))
        ->setEnabled(true);
  }

  // Walks from page 0 to `page` (0 to 6, a page of `direction`), meeting every guard as a user would.
  void reach(wizard::Direction direction, int page, const QStringList& selected = {"orders"}) {
    ASSERT_EQ(wizard->mnCurStep, 0) << "reach starts on the first page";
    (direction == wizard::DirectionMsSqlToMySql ? control<QRadioButton>(*wizard, "optMsSqlToMySql")
                                                : control<QRadioButton>(*wizard, "optMySqlToMsSql"))
        ->click();
    if (page == 0) return;
    next();
    if (page == 1 || page == 3) return;
    connectSource();
    next();
    if (page == 2 || page == 4) return;
    connectDestination();
    next();
    if (page == 5) return;
    control<QListWidget>(*wizard, "lstDestTables")->addItems(selected);
    next();
  }

  // A test that ends the program leaves it ended for the rest of its process (CTest runs each
  // test in a process of its own).
  void SetUp() override {
    if (ui::Program::instance().isEnding()) GTEST_SKIP() << "the program has ended: run this test on its own";
  }
  void TearDown() override { wizard.reset(); }

  QTemporaryDir home;
  testsupport::RecordingPresenter presenter;
  Script script;
  std::vector<std::int32_t> helpContexts;
  std::vector<QUrl> openedPages;
  std::unique_ptr<frmWizard> wizard;
};

}  // namespace wizardtest
