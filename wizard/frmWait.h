#pragma once
// The small "Please wait" window shown while a Connect or Create button waits for the server.
// One window for the whole program, created when it is first needed; the user cannot close it.
#include <QWidget>
#include <cstdint>

class QLabel;

namespace wizard {

class frmWait final : public QWidget {
 public:
  // The program's window, created on first use and kept until the program ends.
  static frmWait& instance();

  // Shows the window without an owner, centred over `over`, without making it modal.
  void showOver(const QWidget& over);
  // Every request to close the window is refused.
  void Form_Unload(std::int16_t& Cancel);

  QLabel* Label1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  frmWait();
};

}  // namespace wizard
