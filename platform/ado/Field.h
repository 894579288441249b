#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"

namespace ado {

namespace detail {
struct RecordsetState;
}

// One field of a record set's current row. Owned by its record set; valid while the record set
// stays on the same result set.
class Field {
 public:
  const std::string& Name() const noexcept { return name_; }
  DataTypeEnum Type() const noexcept { return type_; }
  std::int64_t DefinedSize() const noexcept { return definedSize_; }

  // The value of the current row (Empty on a new row until assigned).
  const Variant& Value() const;
  // Assignment, on a new row of an updatable record set only. The value is checked against the
  // destination column (type, length, character set); one that it cannot hold fails with
  // 0x80040E21, which also becomes the connection's Errors list.
  void setValue(const Variant& value);
  // Bytes (or characters, for text) of the current value.
  std::int64_t ActualSize() const;
  // The next `length` bytes of a binary value of the current row, from where the last call ended.
  Bytes GetChunk(std::int64_t length);
  // Appends bytes to the value of the new row (checked like setValue).
  void AppendChunk(const Bytes& chunk);

  // Set up by the record set that owns the field.
  Field(detail::RecordsetState& owner, std::size_t index, std::string name, DataTypeEnum type,
        std::int64_t definedSize);

 private:
  detail::RecordsetState* owner_;
  std::size_t index_;
  std::string name_;
  DataTypeEnum type_;
  std::int64_t definedSize_;
};

}  // namespace ado
