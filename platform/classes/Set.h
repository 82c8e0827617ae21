// A set of enumeration values, stored as a bit mask: shift states, font styles, component state and
// the other set types of the component model.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vex {

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E Item : Items) FBits |= Bit(Item);
  }
  static constexpr TSet FromBits(uint64_t Bits) {
    TSet S;
    S.FBits = Bits;
    return S;
  }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E Item) {
    FBits |= Bit(Item);
    return *this;
  }
  constexpr TSet& Exclude(E Item) {
    FBits &= ~Bit(Item);
    return *this;
  }

  friend constexpr TSet operator+(TSet A, TSet B) { return FromBits(A.FBits | B.FBits); }
  friend constexpr TSet operator-(TSet A, TSet B) { return FromBits(A.FBits & ~B.FBits); }
  friend constexpr TSet operator*(TSet A, TSet B) { return FromBits(A.FBits & B.FBits); }
  friend constexpr bool operator==(TSet A, TSet B) { return A.FBits == B.FBits; }

 private:
  static constexpr uint64_t Bit(E Item) { return uint64_t{1} << static_cast<unsigned>(Item); }
  uint64_t FBits = 0;
};

}  // namespace vex
