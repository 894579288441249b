#pragma once
// Runs a piece of clean-up when the scope that holds it ends, however it ends.
#include <utility>

namespace ado {

template <class CleanUp>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(CleanUp cleanUp) : cleanUp_(std::move(cleanUp)) {}
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;
  ~AtScopeEnd() { cleanUp_(); }

 private:
  CleanUp cleanUp_;
};

}  // namespace ado
