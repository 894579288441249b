/*
 * Checks how the wizard moves between its pages, first through the plain transition function and
 * then by clicking the buttons of a loaded window. The window tests share the fixture's wizard,
 * its presenter, which answers message boxes from a script, and its scripted database objects.
 * Each of them calls load() first and then walks with reach(), next() and back(), meeting a page's
 * conditions before leaving it. The last two queue a click that arrives in the middle of a page
 * change and check that it takes effect only afterwards.
 */
#include <QTimer>
#include <map>
#include <tuple>

#include "tests/wizard/WizardFixture.h"
#include "wizard/Navigation.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;
using wizard::NavBack;
using wizard::NavNext;

TEST(NavigationTarget, FollowsTheTransitionTableAndGoesToTheFirstPageOtherwise) {
  // (button, direction, from) -> to; every combination not listed leads to page 0.
  const std::map<std::tuple<std::int16_t, wizard::Direction, std::int16_t>, std::int16_t> ways = {
      {{NavNext, DirectionMsSqlToMySql, 0}, 1}, {{NavNext, DirectionMsSqlToMySql, 1}, 2},
      {{NavNext, DirectionMsSqlToMySql, 2}, 5}, {{NavNext, DirectionMsSqlToMySql, 5}, 6},
      {{NavNext, DirectionMySqlToMsSql, 0}, 3}, {{NavNext, DirectionMySqlToMsSql, 3}, 4},
      {{NavNext, DirectionMySqlToMsSql, 4}, 5}, {{NavNext, DirectionMySqlToMsSql, 5}, 6},
      {{NavBack, DirectionMsSqlToMySql, 1}, 0}, {{NavBack, DirectionMsSqlToMySql, 2}, 1},
      {{NavBack, DirectionMsSqlToMySql, 5}, 2}, {{NavBack, DirectionMsSqlToMySql, 6}, 5},
      {{NavBack, DirectionMySqlToMsSql, 3}, 0}, {{NavBack, DirectionMySqlToMsSql, 4}, 3},
      {{NavBack, DirectionMySqlToMsSql, 5}, 4}, {{NavBack, DirectionMySqlToMsSql, 6}, 5},
  };
  // Tries 2 buttons, 2 directions and 7 pages, 28 combinations in all. The table holds 16 of them,
  // so the other 12 must give 0: Next from page 3 in DirectionMsSqlToMySql, for instance, is a
  // page of the other direction and leads back to the start.
  for (std::int16_t button : {NavBack, NavNext}) {
    for (auto direction : {DirectionMsSqlToMySql, DirectionMySqlToMsSql}) {
      for (std::int16_t from = 0; from <= 6; ++from) {
        const auto way = ways.find({button, direction, from});
        const std::int16_t expected = way == ways.end() ? std::int16_t{0} : way->second;
        EXPECT_EQ(wizard::NavigationTarget(button, direction, from), expected)
            << "button " << button << ", direction " << direction << ", from page " << from;
      }
      EXPECT_EQ(wizard::NavigationTarget(button, std::nullopt, 0), 0) << "no direction chosen";
    }
  }
}

// What one page must show. The page is a page number and not a step: pages 1 and 3 both carry the
// title of step 2. The three flags are the expected enabled states of cmdNav(2), cmdNav(3) and
// cmdNav(4).
struct PageView {
  int page;
  const char* title;
  const char* caption;
  bool back;
  bool next;
  bool finish;
};

class NavigationTest : public WizardTest {
 protected:
  void expectView(const PageView& view) {
    SCOPED_TRACE("page " + std::to_string(view.page));
    EXPECT_EQ(pageOnView(), view.page);
    EXPECT_EQ(control<QLabel>(*wizard, "lblTitle")->text(), view.title);
    EXPECT_EQ(wizard->windowTitle(), view.caption);
    EXPECT_EQ(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(2)")), view.back);
    EXPECT_EQ(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(3)")), view.next);
    EXPECT_EQ(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(4)")), view.finish);
    // Has no flag in PageView because it must be enabled on each page viewed.
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(1)")));
    // The markers are indexed by step, 0 to 4, while page numbers run to 6, so the page has to be
    // mapped first.
    const int step = wizard::StepOfPage(static_cast<std::int16_t>(view.page));
    EXPECT_EQ(wizard->currentScreen, step);
    for (int i = 0; i < 5; ++i) {
      const auto index = static_cast<std::size_t>(i);
      // All five markers and labels are checked, not just the current one, so a highlight left
      // over from the page before is caught too.
      EXPECT_EQ(control<wizard::StepMarker>(*wizard, "shpCircle", index)->BackColor(), i == step ? 255u : 0xAB6647u)
          << "marker " << i;
      EXPECT_EQ(textColorOf(control<QLabel>(*wizard, "lblleft", index)), i == step ? 0xFFFFFFu : 0x808080u)
          << "label " << i;
    }
  }
};

TEST_F(NavigationTest, EachPageOfBothDirectionsHasItsTitleCaptionButtonsAndHighlight) {
  struct Road {
    wizard::Direction direction;
    const char* option;
    const char* caption;
    int source;
    int destination;
  };
  const std::vector<Road> roads = {
      {DirectionMsSqlToMySql, "optMsSqlToMySql", "Convert from MS SQL to MySQL", 1, 2},
      {DirectionMySqlToMsSql, "optMySqlToMsSql", "Convert from MySQL to MS SQL", 3, 4},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE("direction " + std::to_string(road.direction));
    load();
    const std::vector<PageView> forward = {
        {0, "Step 1 - Select conversion direction", "Tablora", false, true, false},
        {road.source, "Step 2 - Connect to the source database", road.caption, true, true, false},
        {road.destination, "Step 3 - Connect to the destination database", road.caption, true, true, false},
        {5, "Step 4 - Select tables to transfer", road.caption, true, true, false},
        // Finish is enabled before any transfer has run.
        {6, "Step 5 - Finished!", road.caption, true, false, true},
    };
    // The direction is selected before page 0 is viewed, yet the expected caption is still the
    // plain one: it changes with the page, not with the click on the option.
    control<QRadioButton>(*wizard, road.option)->click();
    expectView(forward[0]);
    next();
    expectView(forward[1]);
    // Without a connection the source page would refuse Next and the walk would stop here.
    connectSource();
    next();
    expectView(forward[2]);
    connectDestination();
    next();
    expectView(forward[3]);
    // Page 5 lets Next through only if this list has an entry, so one is put in directly.
    control<QListWidget>(*wizard, "lstDestTables")->addItem("orders");
    next();
    expectView(forward[4]);
    // Back from the last page disables Finish again; back on page 0 the caption is the product's.
    for (auto view = forward.rbegin() + 1; view != forward.rend(); ++view) {
      // Page 6 is already on view, so the loop starts one view earlier: four clicks on Back,
      // ending on page 0.
      back();
      expectView(*view);
    }
    // Each page's condition was met before Next, so no guard may have spoken; if one did, its
    // prompt is printed.
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  }
}

TEST_F(NavigationTest, NextOnTheFirstPageFollowsTheOptionSelectedAtTheClick) {
  load();
  control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
  next();
  EXPECT_EQ(pageOnView(), 1);
  back();
  // There is no load() in between: changing the option on the same window must be enough to lead
  // to page 3 instead of page 1.
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  next();
  EXPECT_EQ(pageOnView(), 3);
}

TEST_F(NavigationTest, CancelAnsweredNoOrClosedChangesNothing) {
  // A box closed without an answer must count as No.
  for (ui::MessageAnswer answer : {ui::MessageAnswer::No, ui::MessageAnswer::Closed}) {
    load();
    reach(DirectionMsSqlToMySql, 2);
    engine::IDatabase* source = wizard->dbSrc.get();
    presenter.clear();
    presenter.script({answer});
    cancel();
    // Stops the test if there is no request, since the lines below index the first one.
    ASSERT_EQ(presenter.requests().size(), 1u);
    EXPECT_EQ(presenter.requests()[0].kind, ui::MessageKind::Question);
    EXPECT_EQ(presenter.requests()[0].prompt, "Are you sure you want to exit?");
    EXPECT_EQ(presenter.requests()[0].buttons, 32);
    EXPECT_EQ(presenter.requests()[0].title, "Tablora");
    EXPECT_EQ(pageOnView(), 2);
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(2)")));
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(3)")));
    EXPECT_EQ(wizard->dbSrc.get(), source);
    EXPECT_FALSE(ui::Program::instance().isEnding());
  }
}

TEST_F(NavigationTest, CancelAnsweredYesEndsTheProgramWithoutWritingConfig) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  presenter.script({ui::MessageAnswer::Yes});
  cancel();
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_EQ(contentsOf(configPath()), "<missing>");
}

// A click that comes while the step list is being highlighted waits until the page change is done.
TEST_F(NavigationTest, AClickDuringAPageChangeRunsAfterIt) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  connectSource();
  std::vector<int> pagesWhenBackClicked;
  // A zero timer fires at the next turn of the event loop, so the click is delivered only when
  // next() itself pumps events. The wizard is the context object: if it were destroyed first, the
  // call would be dropped.
  QTimer::singleShot(0, wizard.get(), [this, &pagesWhenBackClicked] {
    // Recorded before back() runs, to prove when the click came: 2 means the page number had
    // already advanced.
    pagesWhenBackClicked.push_back(wizard->mnCurStep);
    back();
  });
  next();
  // Back came while page 2 was being highlighted, and ran after: the step list marks the page on view.
  EXPECT_EQ(pagesWhenBackClicked, std::vector<int>{2});
  EXPECT_EQ(pageOnView(), 1);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(control<wizard::StepMarker>(*wizard, "shpCircle", i)->BackColor(), i == 1 ? 255u : 0xAB6647u) << i;
  EXPECT_EQ(control<QLabel>(*wizard, "lblTitle")->text(), "Step 2 - Connect to the source database");
}

TEST_F(NavigationTest, AClickWhileTheSourceTablesAreListedRunsAfterThePageChange) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  connectSource();
  std::vector<int> pagesWhenNextClicked;
  script.duringListing = [this, &pagesWhenNextClicked] {
    // Posts the click only while none has been recorded, so that a later listing does not add
    // another.
    if (pagesWhenNextClicked.empty())
      QTimer::singleShot(0, wizard.get(), [this, &pagesWhenNextClicked] {
        pagesWhenNextClicked.push_back(wizard->mnCurStep);
        next();
      });
    // Delivers the posted click in the middle of the listing. The page number is still 1 then,
    // because the tables are listed before the wizard moves on.
    src().host().DoEvents();
  };
  next();
  // The second Next met page 2 complete: its guard refused, since nothing is created there yet.
  EXPECT_EQ(pagesWhenNextClicked, std::vector<int>{1});
  EXPECT_EQ(pageOnView(), 2);
  EXPECT_EQ(presenter.prompts(), QStringList{"Please click create database button first"});
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList({"customers", "orders"}));
}

}  // namespace
}  // namespace wizardtest
