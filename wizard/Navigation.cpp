/*
 * Moves the wizard between its seven pages and shows where the user is. A click goes through
 * cmdNav_Click to runNavClick, which for Back and Next looks up the target by button, chosen
 * direction and current page, and passes it to GoToStep. Pages and steps are counted apart: pages
 * 1 and 3 are both step 1, pages 2 and 4 both step 2. mnCurStep holds the page, currentScreen the
 * step.
 */
#include "wizard/Navigation.h"

#include <QLabel>
#include <QRadioButton>
#include <array>

#include "dialogs/MessageBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "wizard/StepMarker.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

struct Transition {
  std::int16_t button;
  Direction direction;
  std::int16_t from;
  std::int16_t to;
};

// Next walks 0, 1, 2, 5, 6 in one direction and 0, 3, 4, 5, 6 in the other. Back holds the reverse
// of each row, so the two halves must be changed together.
constexpr std::array<Transition, 16> Transitions = {{
    {NavNext, DirectionMsSqlToMySql, 0, 1},
    {NavNext, DirectionMsSqlToMySql, 1, 2},
    {NavNext, DirectionMsSqlToMySql, 2, 5},
    {NavNext, DirectionMsSqlToMySql, 5, 6},
    {NavNext, DirectionMySqlToMsSql, 0, 3},
    {NavNext, DirectionMySqlToMsSql, 3, 4},
    {NavNext, DirectionMySqlToMsSql, 4, 5},
    {NavNext, DirectionMySqlToMsSql, 5, 6},
    {NavBack, DirectionMsSqlToMySql, 1, 0},
    {NavBack, DirectionMsSqlToMySql, 2, 1},
    {NavBack, DirectionMsSqlToMySql, 5, 2},
    {NavBack, DirectionMsSqlToMySql, 6, 5},
    {NavBack, DirectionMySqlToMsSql, 3, 0},
    {NavBack, DirectionMySqlToMsSql, 4, 3},
    {NavBack, DirectionMySqlToMsSql, 5, 4},
    {NavBack, DirectionMySqlToMsSql, 6, 5},
}};

constexpr std::array<std::int16_t, 7> PageSteps = {0, 1, 2, 1, 2, 3, 4};

const std::array<const char*, 5> StepTitles = {
    "Step 1 - Select conversion direction", "Step 2 - Connect to the source database",
    "Step 3 - Connect to the destination database", "Step 4 - Select tables to transfer", "Step 5 - Finished!"};

constexpr std::uint32_t MarkerOn = 255;
constexpr std::uint32_t MarkerOff = 0xAB6647;
constexpr std::uint32_t LabelOn = 0xFFFFFF;
constexpr std::uint32_t LabelOff = 0x808080;

}  // namespace

// Without a direction, or for a combination the table lacks, the answer is page 0: Next on the
// first page with no option chosen gives 0 again.
std::int16_t NavigationTarget(std::int16_t button, std::optional<Direction> direction, std::int16_t from) {
  if (!direction) return 0;
  for (const Transition& t : Transitions)
    if (t.button == button && t.direction == *direction && t.from == from) return t.to;
  return 0;
}

// A page outside 0 to 6 makes at() throw std::out_of_range; a negative one does too, as the cast
// turns it into a huge index.
std::int16_t StepOfPage(std::int16_t page) {
  return PageSteps.at(static_cast<std::size_t>(page));
}

void frmWizard::wireNavigation() {
  // Relies on the button constants running without gaps from NavCancel to NavFinish. The index is
  // captured by value because the loop variable is gone by the time of a click.
  for (std::int16_t index = NavCancel; index <= NavFinish; ++index)
    connect(cmdNav[static_cast<std::size_t>(index)], &ui::KivButtons_H::Click, this,
            [this, index] { runHandler([&] { cmdNav_Click(index); }); });
}

void frmWizard::cmdNav_Click(std::int16_t Index) {
  // A click that arrives during a page change is kept, in order, instead of starting a second
  // change inside the first.
  if (changingPage_) {
    heldNavClicks_.push_back(Index);
    return;
  }
  runNavClick(Index);
}

void frmWizard::runNavClick(std::int16_t Index) {
  switch (Index) {
    case NavCancel:
      dialogs::AskYesNo(QStringLiteral("Are you sure you want to exit?"), 32);
      if (dialogs::MessageResult == 6) close();
      break;
    case NavBack:
    case NavNext: {
      std::optional<Direction> direction;
      if (optMsSqlToMySql->isChecked())
        direction = DirectionMsSqlToMySql;
      else if (optMySqlToMsSql->isChecked())
        direction = DirectionMySqlToMsSql;
      GoToStep(NavigationTarget(Index, direction, mnCurStep));
      break;
    }
    case NavFinish:
      SaveConfig();
      close();
      break;
    default:
      break;
  }
}

void frmWizard::SetStepTitle(std::int16_t Frame) {
  if (Frame < 0 || Frame > 6) return;
  const std::int16_t step = StepOfPage(Frame);
  lblTitle->setText(QString::fromLatin1(StepTitles[static_cast<std::size_t>(step)]));
  if (step == 0) setWindowTitle(QStringLiteral("Tablora"));
  // Steps 2 to 4 set no window title, so the one chosen here stays until step 0 or 1 is shown
  // again.
  if (step == 1)
    setWindowTitle(sourceIsMsSql() ? QStringLiteral("Convert from MS SQL to MySQL")
                                   : QStringLiteral("Convert from MySQL to MS SQL"));
  currentScreen = step;
}

void frmWizard::UpdateNavButtons(std::int16_t Frame) {
  // The next Back or Next click starts its lookup from this page, so it must follow every page
  // change.
  mnCurStep = Frame;
  cmdNav[NavBack]->setEnabled(Frame != 0);
  cmdNav[NavNext]->setEnabled(Frame != 6);
  cmdNav[NavFinish]->setEnabled(ReadyToConvert);
}

void frmWizard::HighlightStep(std::int16_t Frame) {
  const std::int16_t step = StepOfPage(Frame);
  for (std::size_t i = 0; i < shpCircle.size(); ++i) {
    const bool on = static_cast<std::int16_t>(i) == step;
    shpCircle[i]->setBackColor(on ? MarkerOn : MarkerOff);
    QPalette palette = lblleft[i]->palette();
    palette.setColor(QPalette::WindowText, ui::vbColor(on ? LabelOn : LabelOff));
    lblleft[i]->setPalette(palette);
    // Shows the markers changing one by one, but also lets clicks in: cmdNav_Click can run before
    // this loop has ended.
    ui::Program::instance().doEvents();
  }
}

}  // namespace wizard
