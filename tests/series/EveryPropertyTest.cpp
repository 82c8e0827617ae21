// Every published property of every registered component class survives Assign and a stream round
// trip. Each property (nested objects included) is moved off its default through the property
// table, so a field that Assign forgets or that the stream drops shows up as a difference in the
// property texts, without a hand-written list that could forget the same field.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "series/StandardSeries.h"

namespace vex {
namespace {

using TSnapshot = std::map<std::string, std::string>;

// Properties of the component itself rather than of its settings: Assign keeps the target's.
bool IsIdentity(const TPropInfo& P) {
  return P.Name == "Name" || P.Name == "Tag";
}

constexpr int kMaxDepth = 6;  // deeper than any owned object chain of the library

// Property texts by dotted path. With WrittenOnly, properties whose stored-condition keeps them out
// of a stream are left out: they are derived from others (an automatic axis limit) and a reader
// makes them anew.
void Snapshot(const TPersistent& Obj, const std::string& Prefix, TSnapshot& Out, bool WrittenOnly = false,
              int Depth = 0) {
  for (const TPropInfo* P : Obj.ClassType().Properties()) {
    if (P->Kind == pkComponent || IsIdentity(*P)) continue;
    if (WrittenOnly && P->StoredFn && !P->StoredFn(Obj)) continue;
    const std::string Path = Prefix + P->Name;
    if (P->Kind == pkObject) {
      if (TPersistent* Sub = P->GetObject(Obj); Sub && Depth < kMaxDepth)
        Snapshot(*Sub, Path + ".", Out, WrittenOnly, Depth + 1);
      continue;
    }
    Out[Path] = GetPropText(Obj, P->Name);
  }
}

// What a class's Assign leaves out on purpose, or sets to the class's own character after copying.
struct TNotCopied {
  const char* Class;   // this class and its descendants
  const char* Prefix;  // a property path; one ending in '.' or '*' is the start of paths
  const char* Why;
};
const TNotCopied kNotCopied[] = {
    // The chart copies its frame objects and zoom settings; the panel below it copies only buffer,
    // margins, monochrome and the 3D view. Axes, paging and the control's own settings stay.
    {"TChart", "BottomAxis.", "axes are not part of a chart's copy"},
    {"TChart", "LeftAxis.", "axes are not part of a chart's copy"},
    {"TChart", "RightAxis.", "axes are not part of a chart's copy"},
    {"TChart", "TopAxis.", "axes are not part of a chart's copy"},
    {"TChart", "DepthAxis.", "axes are not part of a chart's copy"},
    {"TChart", "AxisVisible", "axis panel settings are not copied"},
    {"TChart", "Chart3DPercent", "axis panel settings are not copied"},
    {"TChart", "ClipPoints", "axis panel settings are not copied"},
    {"TChart", "MaxPointsPerPage", "axis panel settings are not copied"},
    {"TChart", "ScaleLastPage", "axis panel settings are not copied"},
    {"TChart", "View3DWalls", "axis panel settings are not copied"},
    {"TChart", "BackImage*", "the back image and its settings are not copied"},
    {"TChart", "Bevel*", "control settings are not copied"},
    {"TChart", "BorderWidth", "control settings are not copied"},
    {"TChart", "Color", "control settings are not copied"},
    {"TChart", "Cursor", "control settings are not copied"},
    {"TChart", "Enabled", "control settings are not copied"},
    {"TChart", "Visible", "control settings are not copied"},
    {"TChart", "Left", "bounds are not copied"},
    {"TChart", "Top", "bounds are not copied"},
    {"TChart", "Width", "bounds are not copied"},
    {"TChart", "Height", "bounds are not copied"},
    {"TChart", "Legend.ShadowColor", "the legend's shadow is not copied"},
    {"TChart", "Legend.ShadowSize", "the legend's shadow is not copied"},
    {"TChart", "Legend.DividingLines.", "the legend's dividing lines are not copied"},
    // Assigning into a line, point, area or pie series gives it that type's look.
    {"TLineSeries", "Pointer.Visible", "a line series hides its pointer"},
    {"TPointSeries", "Pointer.Visible", "a point series shows its pointer"},
    {"TAreaSeries", "DrawArea", "an area series fills its area"},
    {"TPieSeries", "ColorEachPoint", "a pie colours each slice"},
};

bool IsDescendantOf(const TClassInfo& Class, std::string_view Name) {
  for (const TClassInfo* C = &Class; C; C = C->Parent())
    if (C->Name() == Name) return true;
  return false;
}

bool CopiedByAssign(const TClassInfo& Class, const std::string& Path) {
  for (const TNotCopied& N : kNotCopied) {
    std::string_view Prefix = N.Prefix;
    const bool Open = Prefix.back() == '.' || Prefix.back() == '*';
    if (Prefix.back() == '*') Prefix.remove_suffix(1);
    const bool Matches = Open ? Path.starts_with(Prefix) : Path == Prefix;
    if (Matches && IsDescendantOf(Class, N.Class)) return false;
  }
  return true;
}

// Values to try for a property, nearest to its current value first; the first one the setter
// takes and that reads back differently is kept.
std::vector<std::string> Candidates(const TPersistent& Obj, const TPropInfo& P) {
  std::vector<std::string> Out;
  switch (P.Kind) {
    case pkEnum: {
      const int64_t N = P.EnumType->Count(), Cur = P.GetOrd(Obj);
      for (int64_t K = 1; K < N; ++K)
        Out.push_back(std::string(P.EnumType->NameOf(static_cast<int>((Cur + K) % N))));
      break;
    }
    case pkSet: {
      const auto Cur = static_cast<uint64_t>(P.GetOrd(Obj));
      for (int K = 0; K < P.EnumType->Count(); ++K)
        Out.push_back(SetToText(*P.EnumType, Cur ^ (uint64_t{1} << K)));
      break;
    }
    case pkInteger: {
      const int64_t Cur = P.GetOrd(Obj);
      for (int64_t V : {Cur + 1, Cur - 1, Cur + 7, int64_t{1}, int64_t{2}, int64_t{10}, int64_t{0x123456}})
        Out.push_back(std::to_string(V));
      break;
    }
    case pkFloat: {
      const double Cur = P.GetFloat(Obj);
      for (double V : {std::isfinite(Cur) ? Cur + 1.25 : 2.5, 0.5, 3.0, 42.0})
        Out.push_back(std::to_string(V));
      break;
    }
    case pkString:
      Out.push_back(GetPropText(Obj, P.Name) + "x");
      break;
    default:
      break;
  }
  return Out;
}

// Moves every settable property of Obj and of its owned objects off its current value. Returns the
// paths that were changed.
std::vector<std::string> ChangeEverything(TPersistent& Obj, const std::string& Prefix, int Depth = 0) {
  std::vector<std::string> Changed;
  for (const TPropInfo* P : Obj.ClassType().Properties()) {
    if (P->Kind == pkComponent || IsIdentity(*P)) continue;
    if (P->Kind == pkObject) {
      if (TPersistent* Sub = P->GetObject(Obj); Sub && Depth < kMaxDepth) {
        auto Inner = ChangeEverything(*Sub, Prefix + P->Name + ".", Depth + 1);
        Changed.insert(Changed.end(), Inner.begin(), Inner.end());
      }
      continue;
    }
    if (P->ReadOnly()) continue;
    const std::string Before = GetPropText(Obj, P->Name);
    for (const std::string& Text : Candidates(Obj, *P)) {
      try {
        SetPropText(Obj, P->Name, Text);
      } catch (const Exception&) {
        continue;  // a validating setter refused this value; the next one may do
      }
      if (GetPropText(Obj, P->Name) != Before) {
        Changed.push_back(Prefix + P->Name);
        break;
      }
    }
  }
  return Changed;
}

std::vector<std::string> Differences(const TSnapshot& Expected, const TSnapshot& Actual) {
  std::vector<std::string> Out;
  for (const auto& [Path, Text] : Expected) {
    auto It = Actual.find(Path);
    const std::string Got = It == Actual.end() ? "<missing>" : It->second;
    if (Got != Text) Out.push_back(Path + ": " + Text + " became " + Got);
  }
  return Out;
}

std::string Lines(const std::vector<std::string>& V) {
  std::string S;
  for (const std::string& L : V) S += "\n  " + L;
  return S;
}

std::vector<const TClassInfo*> CreatableClasses() {
  std::vector<const TClassInfo*> Out;
  for (const TClassInfo* C : RegisteredClasses())
    if (C->CanCreate()) Out.push_back(C);
  return Out;
}

class EveryProperty : public testing::TestWithParam<const TClassInfo*> {
 protected:
  // Makes an instance with every property off its default; the test fails when none changes.
  TComponent* Changed() {
    TComponent* A = GetParam()->CreateComponent(&Form);
    A->SetName("Source");
    const std::vector<std::string> Paths = ChangeEverything(*A, "");
    EXPECT_FALSE(Paths.empty()) << GetParam()->Name() << " has no property that could be changed";
    return A;
  }

  TComponent Form{nullptr};
};

TEST_P(EveryProperty, AssignCopiesEverySetting) {
  TComponent* A = Changed();
  TComponent* B = GetParam()->CreateComponent(&Form);
  try {
    B->Assign(A);
  } catch (const EConvertError&) {
    GTEST_SKIP() << GetParam()->Name() << " cannot be assigned";
  }
  TSnapshot Want, Got;
  Snapshot(*A, "", Want);
  Snapshot(*B, "", Got);
  std::erase_if(Want, [&](const auto& Entry) { return !CopiedByAssign(*GetParam(), Entry.first); });
  EXPECT_EQ(Differences(Want, Got), std::vector<std::string>{}) << Lines(Differences(Want, Got));
}

TEST_P(EveryProperty, AStreamRoundTripKeepsEverySetting) {
  TComponent* A = Changed();
  TMemoryStream Bytes;
  WriteComponent(Bytes, *A);
  TComponent OtherForm(nullptr);
  TComponent* B = GetParam()->CreateComponent(&OtherForm);
  Bytes.SetPosition(0);
  ReadComponent(Bytes, B);
  TSnapshot Want, Got;
  Snapshot(*A, "", Want, /*WrittenOnly=*/true);
  Snapshot(*B, "", Got);
  EXPECT_EQ(Differences(Want, Got), std::vector<std::string>{}) << Lines(Differences(Want, Got));
}

INSTANTIATE_TEST_SUITE_P(RegisteredClasses, EveryProperty, testing::ValuesIn(CreatableClasses()),
                         [](const testing::TestParamInfo<const TClassInfo*>& Info) {
                           return std::string(Info.param->Name());
                         });

}  // namespace
}  // namespace vex
