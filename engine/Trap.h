#pragma once
// The engine's error trap: runs a step and hands back what it failed with. Only ado::Error and
// std::exception are caught, so ui::ProgramEnd unwinds through every trap.
#include <exception>
#include <optional>
#include <utility>

#include "platform/ado/Error.h"

namespace engine {

// nullopt when `step` ran through; else its failure, any std::exception turned into an
// unspecified ado::Error with its text.
template <typename Step>
std::optional<ado::Error> trapped(Step&& step) {
  try {
    std::forward<Step>(step)();
    return std::nullopt;
  } catch (const ado::Error& failure) {
    return failure;
  } catch (const std::exception& failure) {
    return ado::Error(ado::errc::Unspecified, "Tablora", failure.what());
  }
}

}  // namespace engine
