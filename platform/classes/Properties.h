// Published properties: each streamable class declares its properties once, in a table of name,
// kind, getter, setter, default and stored-condition. The stream writer writes only stored values;
// the reader, the editors and tests set them by name, enumerations by identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Persistent.h"
#include "Set.h"
#include "TypeInfo.h"

namespace vex {

enum TPropKind {
  pkInteger,    // integer; may carry identifiers for named values (colours, cursors)
  pkEnum,       // enumeration, written by identifier (Booleans are the enumeration False/True)
  pkSet,        // set of an enumeration, as a bit mask
  pkFloat,      // double
  pkString,     // UTF-8 text
  pkObject,     // an owned persistent object whose properties are streamed under a dotted path
  pkComponent,  // a reference to another component, streamed by name
};

// Raised when a property does not exist or cannot take the given value.
class VEX4C_EXPORT EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

struct VEX4C_EXPORT TPropInfo {
  std::string Name;
  TPropKind Kind = pkInteger;
  const TEnumInfo* EnumType = nullptr;      // pkEnum, and the element type of pkSet
  const TIdentMap* Idents = nullptr;        // pkInteger with named values
  const TClassInfo* ObjectClass = nullptr;  // pkObject, pkComponent: the declared class

  std::function<int64_t(const TPersistent&)> GetOrd;  // pkInteger, pkEnum, pkSet (bit mask)
  std::function<void(TPersistent&, int64_t)> SetOrd;
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  std::function<TPersistent*(const TPersistent&)> GetObject;    // pkObject, pkComponent
  std::function<void(TPersistent&, TComponent*)> SetComponent;  // pkComponent

  // The declared default. A property without a default is always stored (unless a
  // stored-condition says otherwise).
  bool HasDefault = true;
  int64_t DefaultOrd = 0;
  double DefaultFloat = 0.0;
  std::string DefaultStr;
  // Replaces the comparison with the default when present.
  std::function<bool(const TPersistent&)> StoredFn;

  bool ReadOnly() const;
  // Whether the value of this property on Obj is to be written to a stream.
  bool IsStored(const TPersistent& Obj) const;
};

// Property values as text, as an editor or a test sees them: integers in decimal or by identifier,
// enumerations by identifier, sets as "[fsBold,fsItalic]", floats with '.' as decimal point,
// objects as their class name and components by name. Setting raises EPropertyError for an unknown
// property, an identifier the type does not have, a text that is not a number, a number the
// property's type cannot hold, or a component that is not found or not of the declared class; the
// object then keeps its value. Path may reach into nested objects ("Pen.Color").
VEX4C_EXPORT const TPropInfo& GetPropInfo(const TPersistent& Obj, std::string_view Name);
VEX4C_EXPORT std::string GetPropText(const TPersistent& Root, std::string_view Path);
VEX4C_EXPORT void SetPropText(TPersistent& Root, std::string_view Path, std::string_view Text);
// Nested objects are reached with a dotted path ("Pen.Color"); nullptr when a step is missing.
VEX4C_EXPORT TPersistent* FindNestedObject(TPersistent& Root, std::string_view Path, std::string* LastName);

VEX4C_EXPORT std::string SetToText(const TEnumInfo& Type, uint64_t Bits);
VEX4C_EXPORT uint64_t TextToSet(const TEnumInfo& Type, std::string_view Text);  // raises EPropertyError

namespace detail {

// The parameter type of a setter: a member function taking one argument.
template <class S>
struct SetterArg;
template <class R, class B, class A>
struct SetterArg<R (B::*)(A)> {
  using Type = std::remove_cvref_t<A>;
};

// Raises EPropertyError for a reference to a component that is not of the declared class.
[[noreturn]] VEX4C_EXPORT void ComponentClassError(const TComponent& Component, const TClassInfo& Declared);

// Whether an ordinal value can be passed to a setter taking A. Narrow integers also take their
// unsigned bit pattern, as colours are written ($80000000 is a system colour); enumerations take
// the values their type names.
template <class A>
bool FitsOrd(int64_t V, const TEnumInfo* Type) {
  if constexpr (std::is_same_v<A, bool>) {
    return V == 0 || V == 1;
  } else if constexpr (std::is_enum_v<A>) {
    return !Type || (V >= 0 && V < Type->Count());
  } else if constexpr (std::is_integral_v<A> && sizeof(A) < sizeof(int64_t)) {
    return V >= static_cast<int64_t>(std::numeric_limits<A>::min()) &&
           V <= static_cast<int64_t>(std::numeric_limits<std::make_unsigned_t<A>>::max());
  } else {
    return true;
  }
}

template <class C, class G>
decltype(auto) CallGetter(const G& Get, const TPersistent& Obj) {
  // Getters may be declared non-const; reading never changes the object.
  return std::invoke(Get, const_cast<C&>(static_cast<const C&>(Obj)));
}

}  // namespace detail

// Builds the property table of class C; used inside C::PublishProperties.
template <class C>
class TPropertyBuilder {
 public:
  explicit TPropertyBuilder(std::vector<TPropInfo>& Out) : FOut(Out) {}

  // Integer property. Idents, when given, names some values (colours, cursors).
  template <class G, class S>
  TPropertyBuilder& Integer(std::string Name, G Get, S Put, int64_t Default,
                            const TIdentMap* Idents = nullptr) {
    TPropInfo& P = Add(std::move(Name), pkInteger);
    P.Idents = Idents;
    P.DefaultOrd = Default;
    BindOrd(P, Get, Put);
    return *this;
  }

  template <class G, class S>
  TPropertyBuilder& Boolean(std::string Name, G Get, S Put, bool Default) {
    TPropInfo& P = Add(std::move(Name), pkEnum);
    P.EnumType = &EnumInfo<bool>();
    P.DefaultOrd = Default ? 1 : 0;
    BindOrd(P, Get, Put);
    return *this;
  }

  template <class E, class G, class S>
  TPropertyBuilder& Enum(std::string Name, G Get, S Put, E Default) {
    static_assert(std::is_enum_v<E>);
    TPropInfo& P = Add(std::move(Name), pkEnum);
    P.EnumType = &EnumInfo<E>();
    P.DefaultOrd = static_cast<int64_t>(Default);
    BindOrd(P, Get, Put);
    return *this;
  }

  template <class E, class G, class S>
  TPropertyBuilder& Set(std::string Name, G Get, S Setter, TSet<E> Default) {
    TPropInfo& P = Add(std::move(Name), pkSet);
    P.EnumType = &EnumInfo<E>();
    P.DefaultOrd = static_cast<int64_t>(Default.Bits());
    P.GetOrd = [Get](const TPersistent& O) {
      return static_cast<int64_t>(detail::CallGetter<C>(Get, O).Bits());
    };
    P.SetOrd = [Setter](TPersistent& O, int64_t V) {
      std::invoke(Setter, static_cast<C&>(O), TSet<E>::FromBits(static_cast<uint64_t>(V)));
    };
    return *this;
  }

  template <class G, class S>
  TPropertyBuilder& Float(std::string Name, G Get, S Put, double Default) {
    TPropInfo& P = Add(std::move(Name), pkFloat);
    P.DefaultFloat = Default;
    P.GetFloat = [Get](const TPersistent& O) { return static_cast<double>(detail::CallGetter<C>(Get, O)); };
    P.SetFloat = [Put](TPersistent& O, double V) { std::invoke(Put, static_cast<C&>(O), V); };
    return *this;
  }

  template <class G, class S>
  TPropertyBuilder& String(std::string Name, G Get, S Put, std::string Default = {}) {
    TPropInfo& P = Add(std::move(Name), pkString);
    P.DefaultStr = std::move(Default);
    P.GetStr = [Get](const TPersistent& O) { return std::string(detail::CallGetter<C>(Get, O)); };
    P.SetStr = [Put](TPersistent& O, const std::string& V) { std::invoke(Put, static_cast<C&>(O), V); };
    return *this;
  }

  // An owned sub-object (pen, brush, font, ...). Its own properties are streamed beneath it; it is
  // stored whenever it exists unless a stored-condition says otherwise.
  template <class G>
  TPropertyBuilder& Object(std::string Name, G Get) {
    TPropInfo& P = Add(std::move(Name), pkObject);
    P.HasDefault = false;
    P.GetObject = [Get](const TPersistent& O) -> TPersistent* {
      return static_cast<TPersistent*>(detail::CallGetter<C>(Get, O));
    };
    return *this;
  }

  // A reference to another component. Stored when set.
  template <class T, class G, class S>
  TPropertyBuilder& Component(std::string Name, G Get, S Put) {
    TPropInfo& P = Add(std::move(Name), pkComponent);
    P.ObjectClass = &T::StaticClass();
    P.GetObject = [Get](const TPersistent& O) -> TPersistent* {
      return static_cast<TPersistent*>(detail::CallGetter<C>(Get, O));
    };
    P.SetComponent = [Put](TPersistent& O, TComponent* V) {
      T* Typed = V ? dynamic_cast<T*>(V) : nullptr;
      if (V && !Typed) detail::ComponentClassError(*V, T::StaticClass());
      std::invoke(Put, static_cast<C&>(O), Typed);
    };
    return *this;
  }

  // The last property is stored when Cond holds, instead of when it differs from its default.
  TPropertyBuilder& Stored(std::function<bool(const C&)> Cond) {
    FOut.back().StoredFn = [Cond = std::move(Cond)](const TPersistent& O) {
      return Cond(static_cast<const C&>(O));
    };
    return *this;
  }
  // The last property has no default and is always stored.
  TPropertyBuilder& NoDefault() {
    FOut.back().HasDefault = false;
    return *this;
  }

 private:
  TPropInfo& Add(std::string Name, TPropKind Kind) {
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = Kind;
    FOut.push_back(std::move(P));
    return FOut.back();
  }

  template <class G, class S>
  void BindOrd(TPropInfo& P, G Get, S Put) {
    P.GetOrd = [Get](const TPersistent& O) { return static_cast<int64_t>(detail::CallGetter<C>(Get, O)); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      using A = typename detail::SetterArg<S>::Type;
      P.SetOrd = [Put, Name = P.Name, Type = P.EnumType](TPersistent& O, int64_t V) {
        // Values come from texts and streams: one that the setter's type cannot hold would be
        // truncated into another value, so it is refused instead.
        if (!detail::FitsOrd<A>(V, Type))
          throw EPropertyError(FmtStr("Value %d is out of range for property %s", {IntToStr(V), Name}));
        std::invoke(Put, static_cast<C&>(O), static_cast<A>(V));
      };
    }
  }

  std::vector<TPropInfo>& FOut;
};

}  // namespace vex
