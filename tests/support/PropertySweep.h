// Walks the published properties of an object and of the objects it owns, for tests that treat
// every property alike: a value other than the current one, and the property texts by path.
#pragma once

#include <map>
#include <string>

#include "platform/classes/Properties.h"

namespace vex::test {

// Deeper than any owned-object chain of the library.
constexpr int kMaxPropertyDepth = 6;

// Calls Visit(Obj, Prop, Path) for every property that holds a value (not an owned object, not a
// component reference), in Obj and in the objects it owns.
template <class F>
void ForEachValueProperty(TPersistent& Obj, const std::string& Prefix, F&& Visit, int Depth = 0) {
  for (const TPropInfo* P : Obj.ClassType().Properties()) {
    if (P->Kind == pkComponent) continue;
    if (P->Kind == pkObject) {
      if (TPersistent* Sub = P->GetObject(Obj); Sub && Depth < kMaxPropertyDepth)
        ForEachValueProperty(*Sub, Prefix + P->Name + ".", Visit, Depth + 1);
      continue;
    }
    Visit(Obj, *P, Prefix + P->Name);
  }
}

// A text for P that differs from its value on Obj (the next identifier, one more, ...).
inline std::string AnotherValue(const TPersistent& Obj, const TPropInfo& P) {
  switch (P.Kind) {
    case pkEnum:
      return std::string(P.EnumType->NameOf(static_cast<int>((P.GetOrd(Obj) + 1) % P.EnumType->Count())));
    case pkSet:
      return SetToText(*P.EnumType, static_cast<uint64_t>(P.GetOrd(Obj)) ^ 1u);
    case pkInteger:
      return std::to_string(P.GetOrd(Obj) + 1);
    case pkFloat:
      return std::to_string(P.GetFloat(Obj) + 1.25);
    case pkString:
      return P.GetStr(Obj) + "x";
    default:
      return {};
  }
}

// The property texts of Obj by dotted path.
inline std::map<std::string, std::string> PropertyTexts(TPersistent& Obj) {
  std::map<std::string, std::string> Out;
  ForEachValueProperty(Obj, "", [&](TPersistent& O, const TPropInfo& P, const std::string& Path) {
    Out[Path] = GetPropText(O, P.Name);
  });
  return Out;
}

}  // namespace vex::test
