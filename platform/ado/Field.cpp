/*
 * Hands every operation on a field's value to the record set that owns it, along with the field's
 * index. The field stores only its description and a plain pointer to the owner, so it must not be
 * used after that owner is gone.
 */
#include "platform/ado/Field.h"

#include "platform/ado/RecordsetState.h"

namespace ado {

Field::Field(detail::RecordsetState& owner, std::size_t index, std::string name, DataTypeEnum type,
             std::int64_t definedSize)
    : owner_(&owner), index_(index), name_(std::move(name)), type_(type), definedSize_(definedSize) {}

const Variant& Field::Value() const {
  return owner_->value(index_);
}
void Field::setValue(const Variant& value) {
  owner_->setValue(index_, value);
}
std::int64_t Field::ActualSize() const {
  return owner_->actualSize(index_);
}
Bytes Field::GetChunk(std::int64_t length) {
  return owner_->getChunk(index_, length);
}
void Field::AppendChunk(const Bytes& chunk) {
  owner_->appendChunk(index_, chunk);
}

}  // namespace ado
