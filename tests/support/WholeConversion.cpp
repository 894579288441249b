/*
 * Reads a table through ADO and turns each value into text by its kind, so that tables can be
 * compared as plain strings.
 */
#include "tests/support/WholeConversion.h"

namespace testsupport {

std::string comparable(const ado::Variant& value) {
  switch (value.kind()) {
    case ado::Variant::Kind::Null:
      return "NULL";
    case ado::Variant::Kind::Binary: {
      std::string text = "0x";
      // Unsigned, so the shift gives an index from 0 to 15: byte 0xAF adds "A", then "F".
      for (const unsigned char byte : value.toText()) {
        text += "0123456789ABCDEF"[byte >> 4];
        text += "0123456789ABCDEF"[byte & 15];
      }
      return text;
    }
    case ado::Variant::Kind::Boolean:
      return value.toBool() ? "1" : "0";
    default:
      return value.toText();
  }
}

std::vector<std::vector<std::string>> rowsOf(ado::Connection& connection, const std::string& quotedTable,
                                             const std::string& orderBy) {
  // Both arguments go into the statement as they are, so the caller quotes names; rows that tie on
  // the order columns have no fixed order.
  ado::Recordset rows = connection.Execute("select * from " + quotedTable + " order by " + orderBy);
  std::vector<std::vector<std::string>> result;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    std::vector<std::string> row;
    for (int i = 0; i < rows.Fields().Count(); ++i) row.push_back(comparable(rows.Fields()[i].Value()));
    result.push_back(std::move(row));
  }
  rows.Close();
  return result;
}

}  // namespace testsupport
