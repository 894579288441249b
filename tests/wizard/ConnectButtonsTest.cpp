/*
 * Clicks Connect on wizard pages 1 to 4 and checks the messages, the focus, the enabled controls
 * and the values handed to the database object. Pages 1 and 2 are source and destination from MS
 * SQL to MySQL, pages 3 and 4 the same for the other direction. A source page lists the server's
 * databases, while a destination page either lists them or creates a new one. `script` decides
 * what the scripted objects answer and records the calls they get, and `presenter` records the
 * messages. Most checks run from tables of cases, with helpers that turn a page number into its
 * controls and its object.
 */
#include <QCheckBox>
#include <QTimer>

#include "tests/wizard/WizardFixture.h"
#include "wizard/frmWait.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// Where the focus should be after Connect. Unchanged means the host box, because open() puts the
// focus there before the click.
enum class Focus { Unchanged, Port, User, WinAuth, List, NewName };

class ConnectButtonsTest : public WizardTest {
 protected:
  // Loads the wizard and shows page 1, 2, 3 or 4; a destination page in existing-database mode.
  void open(int number) {
    load();
    const auto direction = number <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
    reach(direction, number);
    // A destination page starts out set to create a new database, so the switch to an existing one
    // has to be made here.
    if (number == 2 || number == 4) page(number).existing->click();
    // Where the focus was before Connect.
    page(number).host->setFocus();
  }

  // A source page comes back in the same shape with its five destination-only members null. Tests
  // can so treat the four pages alike, but must check a member such as `existing` before they use
  // it.
  wizard::DestinationPage page(int number) const {
    const auto direction = number <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
    if (number == 2 || number == 4) return wizard->destinationPage(direction);
    return {wizard->sourcePage(direction), nullptr, nullptr, nullptr, nullptr, nullptr};
  }
  ScriptedDatabase& objectOf(int number) const { return number == 1 || number == 3 ? src() : dest(); }

  void fill(int number, const QString& host, const QString& user, const QString& password, const QString& port) const {
    const wizard::DestinationPage p = page(number);
    p.host->setText(host);
    p.user->setText(user);
    p.password->setText(password);
    p.port->setText(port);
  }

  QWidget* focusTarget(int number, Focus focus) const {
    const wizard::DestinationPage p = page(number);
    switch (focus) {
      case Focus::Unchanged:
        return p.host;
      case Focus::Port:
        return p.port;
      case Focus::User:
        return p.user;
      case Focus::WinAuth:
        return p.winAuth;
      case Focus::List:
        return p.databases;
      case Focus::NewName:
        return p.newName;
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return nullptr;
  }

  // The page as Disconnect leaves it.
  void expectUnconnected(int number) const {
    const wizard::DestinationPage p = page(number);
    EXPECT_TRUE(enabled(p.connect));
    EXPECT_FALSE(enabled(p.disconnect));
    EXPECT_EQ(p.databases->count(), 0);
    EXPECT_FALSE(enabled(p.databases));
    if (p.existing != nullptr) {
      EXPECT_TRUE(enabled(p.existing));
      EXPECT_TRUE(enabled(p.created));
    }
  }

  // One shared window serves each connection, so a test can look at it after the click and see
  // whether it was hidden again.
  static wizard::frmWait& waitWindow() { return wizard::frmWait::instance(); }
};

TEST_F(ConnectButtonsTest, ChecksThePortAndTheUserBeforeAskingTheServer) {
  struct Case {
    int page;
    const char* port;
    const char* user;
    bool winAuth;
    const char* message;  // "" when the server is asked
    std::int32_t style;
    Focus focus;
    std::uint16_t portNo;  // as handed to the object when the server is asked
  };
  // The port text must be a number: "", "abc" and "14 33" are refused before anything is handed
  // over. It is then rounded to a whole number, halves to the even side, so "1433.5" gives 1434
  // and "1432.5" gives 1432; blanks around it do not matter. The result must fit 0 to 65535, so
  // "65536" and "-1" pass the first check but end as an overflow. An empty user is accepted with
  // Windows authentication, and on page 2 without it.
  const std::vector<Case> cases = {
      {1, "", "sa", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {1, "   ", "sa", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {1, "abc", "sa", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {1, "14 33", "sa", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {1, "1433.5", "sa", false, "", 0, Focus::List, 1434},
      {1, "1432.5", "sa", false, "", 0, Focus::List, 1432},
      {1, " 1433 ", "sa", false, "", 0, Focus::List, 1433},
      {1, "0", "sa", false, "", 0, Focus::List, 0},
      {1, "65535", "sa", false, "", 0, Focus::List, 65535},
      {1, "50123", "sa", false, "", 0, Focus::List, 50123},
      {1, "65536", "sa", false, "Can not connect to server: Overflow", 16, Focus::Unchanged, 0},
      {1, "-1", "sa", false, "Can not connect to server: Overflow", 16, Focus::Unchanged, 0},
      {1, "1433", "", false, "Please enter a valid username", 64, Focus::User, 0},
      {1, "1433", "  ", false, "Please enter a valid username", 64, Focus::User, 0},
      {1, "1433", "", true, "", 0, Focus::List, 1433},
      {2, "abc", "root", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {2, "3306", "", false, "", 0, Focus::Unchanged, 3306},
      {2, "65536", "root", false, "Error number 6 - Can not connect to the server Overflow", 0, Focus::Unchanged, 0},
      {3, " ", "root", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {3, "3306", " ", false, "Please enter a valid username", 64, Focus::User, 0},
      {3, "3306", "root", false, "", 0, Focus::List, 3306},
      {3, "70000", "root", false, "Can not connect to server: Overflow", 16, Focus::Unchanged, 0},
      {4, "x1", "sa", false, "Please enter a valid port number", 64, Focus::Port, 0},
      {4, "1433", "", false, "Please enter a valid username", 64, Focus::WinAuth, 0},
      {4, "1433", "", true, "", 0, Focus::Unchanged, 1433},
      {4, "99999", "sa", false, "Unkown Error number 6 - Overflow", 0, Focus::Unchanged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + ", port '" + c.port + "', user '" + c.user + "'");
    open(c.page);
    const wizard::DestinationPage p = page(c.page);
    if (p.winAuth != nullptr && c.winAuth) p.winAuth->click();
    // No case types 7, so finding it after the click shows that the handler did not set the port.
    objectOf(c.page).setPortNo(7);
    fill(c.page, "host1", c.user, "secret", c.port);
    presenter.clear();
    // The count runs on across cases, so it starts again from 0 for each one.
    script.databaseListings = 0;
    p.connect->click();

    const bool asked = QString(c.message).isEmpty();
    EXPECT_EQ(script.databaseListings, asked ? 1 : 0);
    if (asked) {
      EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
      EXPECT_EQ(objectOf(c.page).PortNo(), c.portNo);
      EXPECT_FALSE(enabled(p.connect));
    } else {
      ASSERT_EQ(presenter.requests().size(), 1u);
      EXPECT_EQ(presenter.requests()[0].prompt, c.message);
      EXPECT_EQ(presenter.requests()[0].buttons, c.style);
      EXPECT_EQ(presenter.requests()[0].title, "Tablora");
      EXPECT_EQ(objectOf(c.page).PortNo(), 7) << "the port changed although the handler stopped";
      expectUnconnected(c.page);
    }
    // A port that does not fit has the user, password and host handed over already; the checks
    // before it change nothing.
    const bool overflow = QString(c.message).contains("Overflow");
    // Compares whether the value arrived with whether it should have, so a value handed over too
    // early fails as well as one that is missing.
    EXPECT_EQ(objectOf(c.page).Server() == "host1", asked || overflow);
    EXPECT_EQ(objectOf(c.page).Password() == "secret", asked || overflow);
    EXPECT_EQ(wizard->focusWidget(), focusTarget(c.page, c.focus));
    EXPECT_FALSE(waitWindow().isVisible());
  }
}

TEST_F(ConnectButtonsTest, AListedServerConnectsThePage) {
  struct Case {
    int page;
    bool winAuth;
    Focus focus;
  };
  // The source pages move the focus to the list of databases; the destination pages leave it where
  // it was.
  for (const Case& c : {Case{1, true, Focus::List}, Case{2, false, Focus::Unchanged}, Case{3, false, Focus::List},
                        Case{4, true, Focus::Unchanged}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    open(c.page);
    const wizard::DestinationPage p = page(c.page);
    if (c.winAuth) p.winAuth->click();
    // Typed text goes over as it is, also in greyed boxes.
    fill(c.page, " db1 ", " u ", " p w ", "1500");
    p.connect->click();

    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
    EXPECT_EQ(objectOf(c.page).Server(), " db1 ");
    EXPECT_EQ(objectOf(c.page).UserId(), " u ");
    EXPECT_EQ(objectOf(c.page).Password(), " p w ");
    EXPECT_EQ(objectOf(c.page).PortNo(), 1500);
    if (c.winAuth) {
      EXPECT_TRUE(objectOf(c.page).WinNTAuthentication());
    }
    EXPECT_EQ(itemsOf(p.databases), QStringList({"shop", "stock"}));
    // The first database listed is selected without any action by the user.
    EXPECT_EQ(p.databases->currentIndex(), 0);
    EXPECT_TRUE(enabled(p.databases));
    EXPECT_FALSE(enabled(p.connect));
    EXPECT_TRUE(enabled(p.disconnect));
    if (p.existing != nullptr) {
      // Once connected, the choice between an existing and a new database is locked until
      // Disconnect, while merge and overwrite can be chosen.
      EXPECT_FALSE(enabled(p.existing));
      EXPECT_FALSE(enabled(p.created));
      EXPECT_TRUE(enabled(p.merge));
      EXPECT_TRUE(enabled(p.overwrite));
    }
    EXPECT_EQ(wizard->focusWidget(), focusTarget(c.page, c.focus));
    EXPECT_TRUE(wizard->isEnabled());
    EXPECT_FALSE(waitWindow().isVisible());
  }
}

TEST_F(ConnectButtonsTest, AServerWithoutDatabasesOrAFailedListingLeavesThePageUnconnected) {
  struct Case {
    int page;
    std::optional<engine::NameList> databases;
    std::optional<ado::Error> failure;
    const char* message;  // "" when the object reported it itself
  };
  const ado::Error timeout(ado::errc::AbortLimitReached, "Tablora", "Login timeout expired");
  // Three outcomes are covered. An empty list is an error the page raises itself, number 380. No
  // list at all means that the object has told the user already, so the page stays silent. A
  // failure brings its own number and text. Pages 2 and 4 show the number in their message, pages
  // 1 and 3 leave it out.
  const std::vector<Case> cases = {
      {1, engine::NameList{}, {}, "Can not connect to server: The server lists no databases for this login."},
      {2,
       engine::NameList{},
       {},
       "Error number 380 - Can not connect to the server The server lists no databases for this login."},
      {3, engine::NameList{}, {}, "Can not connect to server: The server lists no databases for this login."},
      {4, engine::NameList{}, {}, "Unkown Error number 380 - The server lists no databases for this login."},
      {1, std::nullopt, {}, ""},
      {4, std::nullopt, {}, ""},
      {1, {}, timeout, "Can not connect to server: Login timeout expired"},
      {2, {}, timeout, "Error number -2147217871 - Can not connect to the server Login timeout expired"},
      {3, {}, timeout, "Can not connect to server: Login timeout expired"},
      {4, {}, timeout, "Unkown Error number -2147217871 - Login timeout expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + ": " + c.message);
    // Both are assigned in each round, also when empty, so an answer of one case cannot leak into
    // the next.
    script.databases = c.databases;
    script.databasesError = c.failure;
    open(c.page);
    presenter.clear();
    page(c.page).connect->click();

    if (QString(c.message).isEmpty()) {
      EXPECT_TRUE(presenter.requests().empty());
    } else {
      ASSERT_EQ(presenter.requests().size(), 1u);
      EXPECT_EQ(presenter.requests()[0].prompt, c.message);
      // The source pages show an error icon (16), the destination pages a plain box (0).
      EXPECT_EQ(presenter.requests()[0].buttons, c.page == 1 || c.page == 3 ? 16 : 0);
    }
    expectUnconnected(c.page);
    EXPECT_FALSE(waitWindow().isVisible());
    EXPECT_TRUE(wizard->isEnabled());
  }
}

TEST_F(ConnectButtonsTest, TheWizardTakesNoInputWhileTheServerIsAsked) {
  open(1);
  // Kept for the comparison at the end: a click that got through during the call could replace the
  // object or create another.
  const engine::IDatabase* source = wizard->dbSrc.get();
  const int objects = script.objectsCreated;
  bool pumpedBefore = false;
  // A zero timer fires only when events are processed. If it has fired by the time the server is
  // asked, the wait window had its chance to be painted.
  QTimer::singleShot(0, wizard.get(), [&] { pumpedBefore = true; });
  bool checked = false;
  // Runs inside the scripted server call, while the Connect click is still being handled.
  // `checked` shows afterwards that it ran at all, since its expectations would otherwise be
  // skipped unnoticed.
  script.duringServerCall = [&] {
    checked = true;
    EXPECT_TRUE(pumpedBefore) << "the wait window was not drawn before the call";
    wizard::frmWait& wait = waitWindow();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "Connecting......");
    EXPECT_EQ(wait.Label1->text(), "Please wait");
    EXPECT_EQ(wait.parentWidget(), nullptr);
    // The wait window is not modal, so it blocks nothing by itself; input is held off by the
    // wizard being disabled.
    EXPECT_FALSE(wait.isModal());
    EXPECT_FALSE(wait.close()) << "the user closed the wait window";
    EXPECT_TRUE(wait.isVisible());
    // Clicks that arrive while the call lets window messages run reach nothing.
    EXPECT_FALSE(wizard->isEnabled());
    back();
    cancel();
    control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")->click();
    EXPECT_EQ(wizard->mnCurStep, 1);
  };
  control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")->click();

  EXPECT_TRUE(checked);
  // The click made during the call would have raised this to 2.
  EXPECT_EQ(script.databaseListings, 1);
  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  EXPECT_EQ(wizard->dbSrc.get(), source);
  EXPECT_EQ(script.objectsCreated, objects);
  EXPECT_EQ(pageOnView(), 1);
  EXPECT_TRUE(wizard->isEnabled());
  EXPECT_FALSE(waitWindow().isVisible());
}

TEST_F(ConnectButtonsTest, CreatesTheNewDatabaseUnderItsTrimmedName) {
  struct Case {
    int page;
    const char* typed;
    const char* created;  // "" when the name is refused
  };
  // Names made only of blanks or a tab count as empty and are refused. Otherwise just the outer
  // blanks go: "  New Shop  " becomes "New Shop", with its inner space kept.
  for (const Case& c : {Case{2, "", ""}, Case{2, "   ", ""}, Case{2, "  New Shop  ", "New Shop"}, Case{4, "", ""},
                        Case{4, " \t ", ""}, Case{4, " archive", "archive"}}) {
    SCOPED_TRACE("page " + std::to_string(c.page) + ", name '" + c.typed + "'");
    load();
    reach(c.page == 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql, c.page);
    const wizard::DestinationPage p = page(c.page);
    ASSERT_TRUE(p.created->isChecked());
    fill(c.page, "host1", "user1", "", "1433");
    p.newName->setText(c.typed);
    // The focus starts elsewhere, so finding it in the name box after a refusal shows that the
    // handler moved it there.
    p.host->setFocus();
    script.createdNames.clear();
    presenter.clear();
    p.connect->click();

    // Steps before the name check have handed the page over already.
    EXPECT_EQ(objectOf(c.page).Server(), "host1");
    // Creating a database does not list the existing ones, and a refused name stops before either
    // call.
    EXPECT_EQ(script.databaseListings, 0);
    if (QString(c.created).isEmpty()) {
      ASSERT_EQ(presenter.requests().size(), 1u);
      EXPECT_EQ(presenter.requests()[0].prompt, "Please Enter the New Database Name");
      EXPECT_EQ(presenter.requests()[0].buttons, 0);
      EXPECT_TRUE(script.createdNames.empty());
      EXPECT_EQ(wizard->focusWidget(), p.newName);
      EXPECT_TRUE(enabled(p.connect));
      EXPECT_TRUE(enabled(p.newName));
      // A refused name leaves the page open for another try; the checks below hold only for a
      // database that was created.
      continue;
    }
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
    EXPECT_EQ(script.createdNames, std::vector<std::string>{c.created});
    // The box shows the trimmed name too, so what the user sees is what was created.
    EXPECT_EQ(p.newName->text(), c.created);
    EXPECT_FALSE(enabled(p.newName));
    EXPECT_FALSE(enabled(p.existing));
    EXPECT_FALSE(enabled(p.created));
    EXPECT_FALSE(enabled(p.connect));
    EXPECT_TRUE(enabled(p.disconnect));
    EXPECT_EQ(p.databases->count(), 0);
    EXPECT_FALSE(waitWindow().isVisible());
    // Only the page that created it locks its box.
    const wizard::DestinationPage other = page(c.page == 2 ? 4 : 2);
    EXPECT_TRUE(enabled(other.newName));
    // The destination's database is the name created.
    next();
    // Page 5 is reached without picking from a list, because the created database counts as the
    // page's choice.
    ASSERT_EQ(pageOnView(), 5);
    EXPECT_EQ(dest().DbName(), c.created);
  }
}

TEST_F(ConnectButtonsTest, ARefusedCreationLeavesThePageAsItWas) {
  // The object answers that nothing was created. The page then adds no message of its own and
  // keeps Connect, the name box and the choice of mode enabled, so the user can try again.
  script.createAnswer = false;
  load();
  reach(DirectionMsSqlToMySql, 2);
  control<QLineEdit>(*wizard, "txtDestNewDbName")->setText("taken");
  control<ui::KivButtons_H>(*wizard, "cmdDestConnect")->click();
  // The name did reach the object, so the refusal came from there and not from the check for an
  // empty name.
  EXPECT_EQ(script.createdNames, std::vector<std::string>{"taken"});
  EXPECT_TRUE(presenter.requests().empty());
  EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDestConnect")));
  EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDestDisconnect")));
  EXPECT_TRUE(enabled(control<QLineEdit>(*wizard, "txtDestNewDbName")));
  EXPECT_TRUE(enabled(control<QRadioButton>(*wizard, "optExistingDb")));
  EXPECT_FALSE(waitWindow().isVisible());
  EXPECT_TRUE(wizard->isEnabled());
}

}  // namespace
}  // namespace wizardtest
