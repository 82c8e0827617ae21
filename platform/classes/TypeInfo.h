// Run-time descriptions of enumeration types and of integer identifiers (colour and cursor names),
// so that published values can be read and written by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

namespace vex {

// The identifiers of an enumeration, in value order starting at 0.
class VEX4C_EXPORT TEnumInfo {
 public:
  TEnumInfo(std::string_view TypeName, std::initializer_list<std::string_view> Names);
  std::string_view TypeName() const { return FTypeName; }
  int Count() const { return static_cast<int>(FNames.size()); }
  // The identifier of a value, or an empty view for a value outside the type.
  std::string_view NameOf(int64_t Value) const;
  // The value of an identifier (compared without case), or -1 when the type has no such identifier.
  int ValueOf(std::string_view Name) const;

 private:
  std::string_view FTypeName;
  std::vector<std::string_view> FNames;
};

// Looked up by type; each enumeration that is published declares a specialisation with
// VEX_DECLARE_ENUM in its header and defines it with VEX_DEFINE_ENUM in its source.
// The declaration exports the specialisation from Vex4C, the library of every published enumeration.
template <class E>
const TEnumInfo& EnumInfo();

template <>
VEX4C_EXPORT const TEnumInfo& EnumInfo<bool>();

#define VEX_DECLARE_ENUM(E) \
  template <>               \
  VEX4C_EXPORT const ::vex::TEnumInfo& EnumInfo<E>();

#define VEX_DEFINE_ENUM(E, ...)                            \
  template <>                                              \
  const ::vex::TEnumInfo& EnumInfo<E>() {                  \
    static const ::vex::TEnumInfo Info(#E, {__VA_ARGS__}); \
    return Info;                                           \
  }

// A named integer value, for integer types some of whose values have names (clRed, crHandPoint).
struct VEX4C_EXPORT TIdentMapEntry {
  int64_t Value;
  std::string_view Name;
};

class VEX4C_EXPORT TIdentMap {
 public:
  TIdentMap(std::initializer_list<TIdentMapEntry> Entries) : FEntries(Entries) {}
  std::optional<int64_t> ToInt(std::string_view Ident) const;  // compared without case
  std::optional<std::string_view> ToIdent(int64_t Value) const;
  const std::vector<TIdentMapEntry>& Entries() const { return FEntries; }
  // Further names can be added at run time (the library registers its own cursors).
  void Add(TIdentMapEntry Entry) { FEntries.push_back(Entry); }

 private:
  std::vector<TIdentMapEntry> FEntries;
};

}  // namespace vex
