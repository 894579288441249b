#pragma once
// ADO's filter criteria "Field like 'text'": * or % as wildcards at the start, the end or both, the
// quote doubled inside, letter case ignored. A pattern without wildcards matches equal text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Variant.h"

namespace ado::detail {

class RecordsetFilter {
 public:
  // nullopt for an empty criteria (every row); throws 3001 for criteria it cannot read.
  static std::optional<RecordsetFilter> parse(std::string_view criteria);

  const std::string& field() const noexcept { return field_; }
  bool matches(const Variant& value) const;  // Null never matches

 private:
  std::string field_;
  std::string pattern_;  // without its wildcards, in lower case
  bool anyStart_ = false;
  bool anyEnd_ = false;
};

}  // namespace ado::detail
