/*
 * Turns published property values into text and back, and decides which values a stream writer has
 * to store. The work is driven by the TPropInfo tables: a dotted path is walked to the object that
 * holds the last name, that name is looked up in the object's class, and the property's kind
 * selects the getter or setter to call. Nothing is cached between calls. Failures surface as
 * EPropertyError, except in FindNestedObject, which returns nullptr and leaves the error to its
 * caller.
 */
#include "platform/classes/Properties.h"

#include <charconv>
#include <cmath>

#include "platform/classes/Component.h"

namespace vex {

// Looks only at the setter that matches Kind, so a property filled in with the wrong setter counts
// as read-only.
bool TPropInfo::ReadOnly() const {
  switch (Kind) {
    case pkInteger:
    case pkEnum:
    case pkSet:
      return !SetOrd;
    case pkFloat:
      return !SetFloat;
    case pkString:
      return !SetStr;
    case pkObject:
      return false;  // written through the nested object's own properties
    case pkComponent:
      return !SetComponent;
  }
  return true;
}

bool TPropInfo::IsStored(const TPersistent& Obj) const {
  // The stored-condition wins over everything below, even for a value equal to its default or a
  // null object.
  if (StoredFn) return StoredFn(Obj);
  if (!HasDefault) return Kind == pkObject || Kind == pkComponent ? GetObject(Obj) != nullptr : true;
  switch (Kind) {
    case pkInteger:
    case pkEnum:
    case pkSet:
      return GetOrd(Obj) != DefaultOrd;
    case pkFloat: {
      double V = GetFloat(Obj);
      // NaN never equals anything: treat two NaNs as the same value.
      if (std::isnan(V) && std::isnan(DefaultFloat)) return false;
      // The comparison is exact: with a default of 0.3, a computed 0.1 + 0.2 is stored, while -0.0
      // against 0.0 is not.
      return V != DefaultFloat;
    }
    case pkString:
      return GetStr(Obj) != DefaultStr;
    case pkObject:
      return GetObject(Obj) != nullptr;
    case pkComponent:
      return GetObject(Obj) != nullptr;
  }
  return true;
}

namespace detail {

// Reached from the setter that TPropertyBuilder::Component builds, before the class's own setter
// runs, so the old reference stays in place.
void ComponentClassError(const TComponent& Component, const TClassInfo& Declared) {
  throw EPropertyError(FmtStr("Invalid property value \"%s\": a %s is not a %s",
                              {Component.Name(), Component.ClassName(), Declared.Name()}));
}

}  // namespace detail

const TPropInfo& GetPropInfo(const TPersistent& Obj, std::string_view Name) {
  const TPropInfo* P = Obj.ClassType().FindProperty(Name);
  if (!P) throw EPropertyError(FmtStr("Property %s does not exist", {Name}));
  return *P;
}

// Members come out in ordinal order: bits 5 (binary 101) give the names of ordinals 0 and 2. Bits
// at or above Type.Count() are dropped silently.
std::string SetToText(const TEnumInfo& Type, uint64_t Bits) {
  std::string S = "[";
  bool First = true;
  // The limit of 64 keeps the shift below defined for enumerations with more members than the mask
  // has bits.
  for (int i = 0; i < Type.Count() && i < 64; ++i) {
    if (!(Bits & (uint64_t{1} << i))) continue;
    if (!First) S += ',';
    S += Type.NameOf(i);
    First = false;
  }
  return S + "]";
}

namespace {

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

[[noreturn]] void InvalidValue(std::string_view Text) {
  throw EPropertyError(FmtStr("Invalid property value \"%s\"", {Text}));
}

int64_t ParseInt(std::string_view Text) {
  std::string_view T = Trim(Text);
  int64_t V = 0;
  const char* B = T.data();
  const char* E = T.data() + T.size();
  bool Hex = false;
  if (!T.empty() && T.front() == '$') {  // the component model's hexadecimal notation
    ++B;
    Hex = true;
  }
  // from_chars would take a sign after '$' too; hexadecimal digits stand for a bit pattern.
  if (Hex && B != E && *B == '-') InvalidValue(Text);
  auto [Ptr, Ec] = std::from_chars(B, E, V, Hex ? 16 : 10);
  // Rejects trailing characters ("12x"), a lone "$", empty text and overflow. "$FF" gives 255, but
  // "$8000000000000000" is refused because it exceeds int64_t.
  if (Ec != std::errc() || Ptr != E || B == E) InvalidValue(Text);
  return V;
}

// The property Name of an object reached by Path; errors name the whole path.
const TPropInfo& NestedPropInfo(const TPersistent& Obj, std::string_view Name, std::string_view Path) {
  const TPropInfo* P = Obj.ClassType().FindProperty(Name);
  if (!P) throw EPropertyError(FmtStr("Property %s does not exist", {Path}));
  return *P;
}

}  // namespace

uint64_t TextToSet(const TEnumInfo& Type, std::string_view Text) {
  std::string_view T = Trim(Text);
  if (T.size() < 2 || T.front() != '[' || T.back() != ']') InvalidValue(Text);
  T = T.substr(1, T.size() - 2);
  uint64_t Bits = 0;
  // An empty set must return here, since the loop treats an empty item as an error.
  if (Trim(T).empty()) return Bits;
  while (true) {
    size_t Comma = T.find(',');
    std::string_view Item = Trim(T.substr(0, Comma));
    // An empty item ("[a,]", "[,a]", "[a,,b]") is a malformed set, not an empty member.
    if (Item.empty()) InvalidValue(Text);
    int V = Type.ValueOf(Item);
    if (V < 0 || V >= 64) InvalidValue(Item);
    // A repeated member sets the same bit again, so "[a,a]" equals "[a]".
    Bits |= uint64_t{1} << V;
    if (Comma == std::string_view::npos) break;
    T.remove_prefix(Comma + 1);
  }
  return Bits;
}

std::string GetPropText(const TPersistent& Root, std::string_view Path) {
  std::string Name;
  // The cast only satisfies FindNestedObject's signature; nothing in this function writes through
  // the result.
  TPersistent* Found = FindNestedObject(const_cast<TPersistent&>(Root), Path, &Name);
  if (!Found) throw EPropertyError(FmtStr("Property %s does not exist", {Path}));
  const TPersistent& Obj = *Found;
  const TPropInfo& P = NestedPropInfo(Obj, Name, Path);
  switch (P.Kind) {
    case pkInteger: {
      int64_t V = P.GetOrd(Obj);
      // A value without an identifier falls through to decimal, which SetPropText also accepts.
      if (P.Idents)
        if (auto Ident = P.Idents->ToIdent(V)) return std::string(*Ident);
      return IntToStr(V);
    }
    case pkEnum:
      return std::string(P.EnumType->NameOf(P.GetOrd(Obj)));
    case pkSet:
      return SetToText(*P.EnumType, static_cast<uint64_t>(P.GetOrd(Obj)));
    case pkFloat: {
      char Buf[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // independent of the locale.
      auto [Ptr, Ec] = std::to_chars(Buf, Buf + sizeof Buf, P.GetFloat(Obj));
      return Ec == std::errc() ? std::string(Buf, Ptr) : std::string();
    }
    case pkString:
      return P.GetStr(Obj);
    case pkObject: {
      TPersistent* O = P.GetObject(Obj);
      return O ? O->ClassName() : std::string();
    }
    case pkComponent: {
      // The cast is unchecked: a pkComponent getter must yield a TComponent or nullptr.
      auto* C = static_cast<TComponent*>(P.GetObject(Obj));
      return C ? C->Name() : std::string();
    }
  }
  return {};
}

// Each text is converted completely before the setter is called, so malformed text leaves the
// object untouched.
void SetPropText(TPersistent& Root, std::string_view Path, std::string_view Text) {
  std::string Name;
  TPersistent* Found = FindNestedObject(Root, Path, &Name);
  if (!Found) throw EPropertyError(FmtStr("Property %s does not exist", {Path}));
  TPersistent& Obj = *Found;
  const TPropInfo& P = NestedPropInfo(Obj, Name, Path);
  // Must precede the switch, because calling an empty setter would raise std::bad_function_call
  // instead. Object properties pass this check and are refused in their own case.
  if (P.ReadOnly()) throw EPropertyError(FmtStr("Property %s is read-only", {Name}));
  switch (P.Kind) {
    case pkInteger: {
      if (P.Idents)
        if (auto V = P.Idents->ToInt(Trim(Text))) {
          P.SetOrd(Obj, *V);
          return;
        }
      P.SetOrd(Obj, ParseInt(Text));
      return;
    }
    case pkEnum: {
      int V = P.EnumType->ValueOf(Trim(Text));
      if (V < 0) InvalidValue(Text);
      P.SetOrd(Obj, V);
      return;
    }
    case pkSet:
      // Bit 63 makes the ordinal negative; GetPropText casts it back to the same mask.
      P.SetOrd(Obj, static_cast<int64_t>(TextToSet(*P.EnumType, Text)));
      return;
    case pkFloat: {
      std::string_view T = Trim(Text);
      double V = 0;
      auto [Ptr, Ec] = std::from_chars(T.data(), T.data() + T.size(), V);
      if (Ec != std::errc() || Ptr != T.data() + T.size() || T.empty()) InvalidValue(Text);
      P.SetFloat(Obj, V);
      return;
    }
    case pkString:
      // Unlike the other kinds, strings are not trimmed: surrounding blanks belong to the value.
      P.SetStr(Obj, std::string(Text));
      return;
    case pkObject:
      throw EPropertyError(FmtStr("Property %s is an object; set its own properties", {Name}));
    case pkComponent: {
      if (Trim(Text).empty()) {
        P.SetComponent(Obj, nullptr);
        return;
      }
      // References are resolved among the components of the same owner.
      auto* Self = dynamic_cast<TComponent*>(&Obj);
      // A component without an owner searches its own components. An object that is not a
      // component has no scope, so any non-empty name fails.
      TComponent* Scope = Self && Self->Owner() ? Self->Owner() : Self;
      TComponent* Target = Scope ? Scope->FindComponent(Trim(Text)) : nullptr;
      if (!Target) InvalidValue(Text);
      P.SetComponent(Obj, Target);
      return;
    }
  }
}

// For "Pen.Color" it follows Pen and returns that object with LastName "Color". The last name is
// not looked up, so callers must check that it exists. LastName is written only on success.
TPersistent* FindNestedObject(TPersistent& Root, std::string_view Path, std::string* LastName) {
  TPersistent* Cur = &Root;
  while (true) {
    size_t Dot = Path.find('.');
    if (Dot == std::string_view::npos) {
      if (LastName) *LastName = std::string(Path);
      return Cur;
    }
    const TPropInfo* P = Cur->ClassType().FindProperty(Path.substr(0, Dot));
    // Only owned objects are followed; a path cannot pass through a component reference.
    if (!P || P->Kind != pkObject) return nullptr;
    Cur = P->GetObject(*Cur);
    if (!Cur) return nullptr;
    Path.remove_prefix(Dot + 1);
  }
}

}  // namespace vex
