/*
 * Translates between names and numbers by linear search; a failed lookup returns an empty or -1
 * result instead of raising.
 */
#include "platform/classes/TypeInfo.h"

#include "platform/rtl/SysUtils.h"

namespace vex {

TEnumInfo::TEnumInfo(std::string_view TypeName, std::initializer_list<std::string_view> Names)
    : FTypeName(TypeName), FNames(Names) {}

std::string_view TEnumInfo::NameOf(int64_t Value) const {
  // Checked while still signed, so -1 is refused instead of becoming a huge index.
  if (Value < 0 || Value >= static_cast<int64_t>(FNames.size())) return {};
  return FNames[static_cast<size_t>(Value)];
}

int TEnumInfo::ValueOf(std::string_view Name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameText(FNames[i], Name)) return static_cast<int>(i);
  return -1;
}

template <>
const TEnumInfo& EnumInfo<bool>() {
  // One shared instance: TWriter recognises boolean properties by comparing this object's address.
  static const TEnumInfo Info("Boolean", {"False", "True"});
  return Info;
}

std::optional<int64_t> TIdentMap::ToInt(std::string_view Ident) const {
  for (const auto& E : FEntries)
    if (SameText(E.Name, Ident)) return E.Value;
  return std::nullopt;
}

std::optional<std::string_view> TIdentMap::ToIdent(int64_t Value) const {
  // Among entries sharing a value, the earliest added names it.
  for (const auto& E : FEntries)
    if (E.Value == Value) return E.Name;
  return std::nullopt;
}

}  // namespace vex
