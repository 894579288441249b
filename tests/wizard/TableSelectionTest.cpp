/*
 * Drives the table page of the wizard, where entries move between an available list and a selected
 * list, and checks the entries and the selection of both lists after each series of clicks. The
 * fixture loads the wizard and walks to that page; a test then fills the lists with start(), acts
 * on them and compares the outcome through stateOf(). The last test goes one page further to show
 * that the order built here is the order handed on for the transfer.
 */
#include <QTest>

#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

// A list as the user sees it: its entries and the selected one (-1: none).
struct ListState {
  QStringList entries;
  int selected = -1;
  bool operator==(const ListState&) const = default;
};

// GoogleTest finds this by its name and parameter type and uses it in failure messages; A and B
// with the first selected print as "A, B [0]".
void PrintTo(const ListState& state, std::ostream* out) {
  *out << state.entries.join(", ").toStdString() << " [" << state.selected << "]";
}

// Reads the selection itself and not the current row, since Qt keeps the two apart and a list may
// have a current row with nothing selected.
ListState stateOf(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  EXPECT_LE(selected.size(), 1) << "more than one entry selected";
  return {itemsOf(list), selected.isEmpty() ? -1 : list->row(selected.front())};
}

class TableSelectionTest : public WizardTest {
 protected:
  // The table page, with both lists filled as the page entry and earlier clicks would leave them.
  void SetUp() override {
    WizardTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so this one must stop by
    // itself before it uses the wizard.
    if (IsSkipped()) return;
    load();
    reach(wizard::DirectionMsSqlToMySql, 5);
  }

  void start(const ListState& available, const ListState& chosen) const {
    for (auto [list, state] : {std::pair{control<QListWidget>(*wizard, "lstSrcTables"), available},
                               std::pair{control<QListWidget>(*wizard, "lstDestTables"), chosen}}) {
      // The page entry has already put tables into the lists; they must not mix with those of the
      // case.
      list->clear();
      list->addItems(state.entries);
      list->setCurrentRow(state.selected,
                          state.selected < 0 ? QItemSelectionModel::Clear : QItemSelectionModel::ClearAndSelect);
    }
  }

  // One click: ">", ">>", "<", "<<", or "A" / "S" to select an entry of the available or the
  // selected list first ("A1" selects the second entry, "A-" selects none).
  void act(const std::string& action) const {
    if (action == ">") return control<ui::KivButtons_H>(*wizard, "cmdSLR")->click();
    if (action == ">>") return control<ui::KivButtons_H>(*wizard, "cmdMLR")->click();
    if (action == "<") return control<ui::KivButtons_H>(*wizard, "cmdSRL")->click();
    if (action == "<<") return control<ui::KivButtons_H>(*wizard, "cmdMRL")->click();
    QListWidget* list = action[0] == 'A' ? control<QListWidget>(*wizard, "lstSrcTables")
                                         : control<QListWidget>(*wizard, "lstDestTables");
    // The row is a single digit, so an action can reach rows 0 to 9: "A1" gives '1' - '0' = 1.
    const int row = action[1] == '-' ? -1 : action[1] - '0';
    list->setCurrentRow(row, row < 0 ? QItemSelectionModel::Clear : QItemSelectionModel::ClearAndSelect);
  }
};

TEST_F(TableSelectionTest, MovesTheSelectedEntryBetweenTheLists) {
  struct Case {
    const char* what;
    ListState available;
    ListState chosen;
    std::vector<std::string> actions;
    ListState availableAfter;
    ListState chosenAfter;
  };
  // The list an entry leaves keeps its selected row, or takes the new last row if that one is
  // gone: removing B at row 1 of A, B, C selects C, removing C at row 2 selects B. The other list
  // selects the entry just added. A click that moves nothing still selects the entry last added to
  // the other list, as X, Y going from row 0 to 1 shows, but clears that selection if an entry has
  // been removed from there since the last addition.
  const std::vector<Case> cases = {
      {"> moves the first", {{"A", "B", "C"}, 0}, {}, {">"}, {{"B", "C"}, 0}, {{"A"}, 0}},
      {"> three times empties the available list",
       {{"A", "B", "C"}, 0},
       {},
       {">", ">", ">"},
       {{}, -1},
       {{"A", "B", "C"}, 2}},
      {"> on the last entry selects the new last", {{"A", "B", "C"}, 2}, {}, {">"}, {{"A", "B"}, 1}, {{"C"}, 0}},
      {"> on a middle entry keeps the place", {{"A", "B", "C"}, 1}, {}, {">"}, {{"A", "C"}, 1}, {{"B"}, 0}},
      {"< on the first", {{"X"}, 0}, {{"A", "B", "C"}, 0}, {"<"}, {{"X", "A"}, 1}, {{"B", "C"}, 0}},
      {"< on the last", {{"X"}, -1}, {{"A", "B", "C"}, 2}, {"<"}, {{"X", "C"}, 1}, {{"A", "B"}, 1}},
      {"<< is <", {{"X"}, 0}, {{"A", "B", "C"}, 1}, {"<<"}, {{"X", "B"}, 1}, {{"A", "C"}, 1}},
      {"> with an empty available list selects the last added", {{"A"}, 0}, {}, {">", "S-", ">"}, {{}, -1}, {{"A"}, 0}},
      {"> without a selection moves nothing",
       {{"A", "B"}, -1},
       {{"X", "Y"}, 0},
       {">"},
       {{"A", "B"}, -1},
       {{"X", "Y"}, 1}},
      {"> after a removal from the selected list leaves it without a selection",
       {{"A", "B", "C"}, 0},
       {},
       {">", ">", "<", "A-", ">"},
       {{"C", "B"}, -1},
       {{"A"}, -1}},
      {"< with an empty selected list changes nothing", {{"A", "B"}, 1}, {}, {"<"}, {{"A", "B"}, 1}, {}},
      {"< without a selection selects nothing in the available list",
       {{"A"}, 0},
       {},
       {">", "S-", "<"},
       {{}, -1},
       {{"A"}, -1}},
      {"a table moved back and again goes to the end",
       {{"A", "B", "C"}, 0},
       {},
       {">", ">", "S0", "<", ">"},
       {{"C"}, 0},
       {{"B", "A"}, 1}},
      {">> moves every entry in its order",
       {{"A", "B", "C"}, 1},
       {{"X"}, 0},
       {">>"},
       {{}, -1},
       {{"X", "A", "B", "C"}, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refills both lists, so no case depends on what the previous one left behind.
    start(c.available, c.chosen);
    for (const std::string& action : c.actions) act(action);
    EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstSrcTables")), c.availableAfter);
    EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstDestTables")), c.chosenAfter);
  }
  EXPECT_TRUE(presenter.requests().empty());
}

TEST_F(TableSelectionTest, ADoubleClickMovesTheEntryClicked) {
  start({{"A", "B", "C"}, 0}, {});
  wizard->show();
  // A plain click comes first, as in a real double click, and selects the row. The item rectangle
  // is in viewport coordinates, which is why the events go to the viewport and not to the list.
  const auto doubleClick = [](QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  };
  doubleClick(control<QListWidget>(*wizard, "lstSrcTables"), 1);
  EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstSrcTables")), (ListState{{"A", "C"}, 1}));
  EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstDestTables")), (ListState{{"B"}, 0}));
  // A leaves C alone in the available list and joins B in the other. The next double click sends B
  // back behind C, which gives C, B on one side and A on the other.
  doubleClick(control<QListWidget>(*wizard, "lstSrcTables"), 0);
  doubleClick(control<QListWidget>(*wizard, "lstDestTables"), 0);
  EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstSrcTables")), (ListState{{"C", "B"}, 1}));
  EXPECT_EQ(stateOf(control<QListWidget>(*wizard, "lstDestTables")), (ListState{{"A"}, 0}));
}

// The selected list's order is the order of the conversion.
TEST_F(TableSelectionTest, TheSelectedOrderIsTheTransferOrder) {
  start({{"customers", "orders", "items"}, 2}, {});
  // Moving "items" from row 2 leaves the selection on "orders" at row 1, so A0 is needed to take
  // "customers" next. "orders" is then the one entry left and goes last.
  for (const char* action : {">", "A0", ">", "A0", ">"}) act(action);
  next();
  ASSERT_EQ(pageOnView(), 6);
  // The names handed to the conversion and the list on the last page must both follow the order of
  // the clicks, not that of the available list.
  EXPECT_EQ(*wizard->colTables, names({"items", "customers", "orders"}));
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")), QStringList({"items", "customers", "orders"}));
}

}  // namespace
}  // namespace wizardtest
