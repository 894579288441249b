#pragma once
// The round marker beside each step of the step list, filled with its back colour.
#include <QWidget>
#include <cstdint>

namespace wizard {

class StepMarker final : public QWidget {
 public:
  explicit StepMarker(QWidget* parent);

  std::uint32_t BackColor() const noexcept { return backColor_; }  // &HBBGGRR
  void setBackColor(std::uint32_t bgr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint32_t backColor_ = 0;
};

}  // namespace wizard
