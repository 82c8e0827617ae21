// The one way a property setter changes its field: compare, store, and say whether anything
// changed. The caller repaints or notifies only on true, so a setter asks for exactly one repaint
// per change and none for a value the field already holds:
//
//   void TThing::SetSize(int Value) {
//     if (Value < 0) throw ...;              // validation first, with its message
//     if (SetField(FSize, Value)) Repaint();
//   }
#pragma once

#include <cmath>
#include <concepts>
#include <type_traits>
#include <utility>

namespace vex {

// Whether Value is the value Field holds, as a setter sees it: operator== for every type, except
// that for floating point
// - NaN is the same as NaN: a field that holds NaN is not changed (nor repainted) by another NaN,
//   which operator== would report as a change every time;
// - -0.0 is the same as 0.0, as for operator==: the two draw alike and compare equal in every
//   calculation and in the stream's default test, so swapping one for the other is no visible
//   change; the field keeps the zero it had.
// A value struct (TPenData and the like) is compared by its own operator==; one that holds floating
// point members should compare them with SameValue.
template <class T>
constexpr bool SameValue(const T& A, const T& B) {
  if constexpr (std::floating_point<T>)
    return A == B || (std::isnan(A) && std::isnan(B));
  else
    return A == B;
}

// Stores Value in Field unless SameValue says they are the same; true when it stored. The value is
// converted to the field's type first (a string literal into a std::string field, an int into a
// double field).
template <class T>
[[nodiscard]] constexpr bool SetField(T& Field, const std::type_identity_t<T>& Value) {
  if (SameValue(Field, Value)) return false;
  Field = Value;
  return true;
}

template <class T>
[[nodiscard]] constexpr bool SetField(T& Field, std::type_identity_t<T>&& Value) {
  if (SameValue(Field, Value)) return false;
  Field = std::move(Value);
  return true;
}

}  // namespace vex
