#pragma once
// Results of a query shown with fields of their own, each row turned by a function as it is
// read (the schema rowsets, made from a server's catalogue queries). The function returns false
// for a row to leave out.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ado/Provider.h"

namespace odbc {

class MappedResults : public ado::provider::ResultStream {
 public:
  using RowMap = std::function<bool(const std::vector<ado::Variant>& in, std::vector<ado::Variant>& out)>;
  MappedResults(std::unique_ptr<ado::provider::ResultStream> inner, std::vector<ado::provider::FieldInfo> fields,
                RowMap map)
      : inner_(std::move(inner)), fields_(std::move(fields)), map_(std::move(map)) {}

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }
  bool fetch(std::vector<ado::Variant>& row) override {
    while (inner_->fetch(read_)) {
      row.assign(fields_.size(), ado::Variant::null());
      if (map_(read_, row)) return true;
    }
    return false;
  }
  bool nextResult() override { return false; }

 private:
  std::unique_ptr<ado::provider::ResultStream> inner_;
  std::vector<ado::provider::FieldInfo> fields_;
  RowMap map_;
  std::vector<ado::Variant> read_;
};

}  // namespace odbc
