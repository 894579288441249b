#pragma once
// The settings of a registered task, shown once it is saved: what it runs, where and when.
#include <QDialog>

#include "platform/system/Scheduler.h"

namespace wizard {

class TaskSettingsDialog final : public QDialog {
 public:
  TaskSettingsDialog(const sys::TaskDefinition& task, QWidget* parent = nullptr);
};

}  // namespace wizard
