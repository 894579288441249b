// Pictures of the Connect wait, a running transfer and its summary, for looking at them; written
// into TABLORA_SCREENSHOT_DIR (scripts/screenshots.sh runs this under Xvfb for the real look).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include "dialogs/frmMsgBox.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

// Drives the wizard through a scripted transfer and takes pictures from inside the scripted calls,
// while the wizard is still busy in the click that started them.
class TransferWindows : public WizardTest {
 protected:
  // The whole screen, so that windows over the wizard show too.
  void shoot(const QString& name) const {
    // Lets pending layout and painting finish, or the picture could show an earlier state.
    QCoreApplication::processEvents();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // Where the platform cannot grab the screen, the wizard's own window is pictured, without
    // those over it.
    const QPixmap picture = screen.isNull() || screen.width() == 0 ? wizard->grab() : screen;
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png")));
  }
  QString folder = qEnvironmentVariable("TABLORA_SCREENSHOT_DIR");
};

TEST_F(TransferWindows, WaitTransferAndSummary) {
  ASSERT_FALSE(folder.isEmpty()) << "TABLORA_SCREENSHOT_DIR names no folder";
  load();
  wizard->move(20, 20);
  wizard->show();
  reach(wizard::DirectionMsSqlToMySql, 1);
  // Called while the click below is still being handled, which is when the wait shows.
  script.duringServerCall = [this] { shoot("connect-wait"); };
  control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")->click();
  // Cleared so that connecting the destination does not overwrite connect-wait.png.
  script.duringServerCall = nullptr;
  next();
  connectDestination();
  next();
  control<QListWidget>(*wizard, "lstDestTables")->addItems({"customers", "orders", "order items", "suppliers"});
  next();

  // Stands in for the engine: it reports events in the order of a real run, and the tables are
  // chosen so that the summary has successes, one failure and one empty table.
  script.transfer = [this](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
    engine::TransferEvents& events = src().events();
    events.ConversionStarted(4, true);
    events.TableConversionStarted("customers");
    events.TableContentTransferStarted("customers", 120);
    for (int row = 0; row < 120; ++row) events.TableRecordConverted();
    events.TableConversionSuccessed("customers");
    events.TableConversionStarted("orders");
    events.TableContentTransferStarted("orders", 500);
    // Stops at 310 of 500 rows, so the progress is pictured at 62 percent of the second table.
    for (int row = 0; row < 310; ++row) events.TableRecordConverted();
    shoot("transfer-running");
    for (int row = 310; row < 500; ++row) events.TableRecordConverted();
    events.TableConversionSuccessed("orders");
    events.TableConversionStarted("order items");
    events.TableConversionFailed("order items");
    events.TableConversionStarted("suppliers");
    events.TableContentTransferStarted("suppliers", 0);
    events.TableConversionSuccessed("suppliers");
    for (const char* table : {"customers", "orders", "order items", "suppliers"})
      events.TableRelationsConversionStarted(table);
    // The summary in the program's own box, answered once it has been pictured.
    ui::setMessagePresenter(nullptr);
    // Set before ConversionEnded, because that call waits in the message box. The timer fires
    // inside the box's own event loop, takes the picture and clicks OK, which lets the call
    // return.
    QTimer::singleShot(500, wizard.get(), [this] {
      shoot("transfer-summary");
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<dialogs::frmMsgBox*>(window); box != nullptr && box->isVisible())
          box->cmdOK().click();
    });
    events.ConversionEnded();
    // Puts the fixture's presenter back, so later messages open no box that would wait for an
    // answer.
    ui::setMessagePresenter(&presenter);
  };
  control<ui::KivButtons_H>(*wizard, "cmdTransferTables")->click();
  shoot("transfer-ended");
}

}  // namespace
}  // namespace wizardtest
