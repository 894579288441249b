#pragma once
#include <string>
#include <vector>

namespace engine {

// What the column-definition step records of a column for the row copy.
struct ColumnInfo {
  std::string DefaultValue;  // the default literal of the column definition, "" when none
  bool IsNullable = false;
  bool GuidAsText = false;  // a GUID column made CHAR(38) for a key: its values go as their braced text
};
// Entry i is the column at position i of the table being converted (one entry more than columns).
using ColumnInfoList = std::vector<ColumnInfo>;

}  // namespace engine
