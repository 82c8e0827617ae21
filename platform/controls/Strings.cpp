/*
 * Keeps an ordered list of strings, each with an object pointer beside it, and reports edits of
 * the strings to one listener. An edit alters FItems first and then calls Changed, so the listener
 * already finds the new content when it runs. While an update is open, Changed only sets a flag,
 * and the EndUpdate that brings the count back to zero sends one reset in place of the separate
 * notices.
 */
#include "platform/controls/Strings.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace vex {

TStrings::TStrings(std::vector<std::string> Lines) {
  for (std::string& L : Lines) FItems.push_back({std::move(L), nullptr});
}

// The update state starts afresh too, so a copy made in the middle of a batch is not itself in
// one.
TStrings::TStrings(const TStrings& Other) : FItems(Other.FItems) {}

TStrings& TStrings::operator=(const TStrings& Other) {
  Assign(Other);
  return *this;
}

// Limit is exclusive. Insert passes Count() + 1, which lets the append position through.
void TStrings::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) ListIndexError(Index);
}

const std::string& TStrings::Strings(int Index) const {
  CheckIndex(Index, Count());
  return FItems[static_cast<size_t>(Index)].S;
}

void TStrings::SetStrings(int Index, std::string_view Value) {
  CheckIndex(Index, Count());
  std::string& S = FItems[static_cast<size_t>(Index)].S;
  // This test is case-sensitive, unlike IndexOf: turning "abc" into "ABC" is a change and is
  // reported.
  if (S == Value) return;
  S = Value;
  Changed(sckChange, Index);
}

TObject* TStrings::Objects(int Index) const {
  CheckIndex(Index, Count());
  return FItems[static_cast<size_t>(Index)].Object;
}

void TStrings::SetObjects(int Index, TObject* Value) {
  CheckIndex(Index, Count());
  FItems[static_cast<size_t>(Index)].Object = Value;
}

int TStrings::Add(std::string_view S, TObject* Object) {
  Insert(Count(), S, Object);
  return Count() - 1;
}

void TStrings::Insert(int Index, std::string_view S, TObject* Object) {
  CheckIndex(Index, Count() + 1);
  FItems.insert(FItems.begin() + Index, TItem{std::string(S), Object});
  Changed(sckInsert, Index);
}

void TStrings::Delete(int Index) {
  CheckIndex(Index, Count());
  FItems.erase(FItems.begin() + Index);
  Changed(sckDelete, Index);
}

void TStrings::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed(sckReset, -1);
}

void TStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  if (Index1 == Index2) return;
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed(sckChange, Index1);
  Changed(sckChange, Index2);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  // A copy, because Delete destroys the item. NewIndex is the place after the removal: in A B C D,
  // Move(0, 2) leaves B C D and then inserts at 2, giving B C A D.
  TItem Item = FItems[static_cast<size_t>(CurIndex)];
  Delete(CurIndex);
  Insert(NewIndex, Item.S, Item.Object);
}

int TStrings::IndexOf(std::string_view S) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[static_cast<size_t>(i)].S, S)) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* Object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Object == Object) return i;
  return -1;
}

std::vector<std::string> TStrings::Lines() const {
  std::vector<std::string> Out;
  Out.reserve(FItems.size());
  for (const TItem& I : FItems) Out.push_back(I.S);
  return Out;
}

void TStrings::SetLines(const std::vector<std::string>& Lines) {
  FItems.clear();
  for (const std::string& L : Lines) FItems.push_back({L, nullptr});
  Changed(sckReset, -1);
}

std::string TStrings::Text() const {
  std::string Out;
  for (const TItem& I : FItems) {
    Out += I.S;
    Out += '\n';
  }
  return Out;
}

void TStrings::SetText(std::string_view Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  // "a\r\n\nb" gives "a", "" and "b". For "a\n" Start becomes 2, the size of the text, so no empty
  // last line is added.
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    Lines.emplace_back(Line);
    Start = End + 1;
  }
  SetLines(Lines);
}

void TStrings::Assign(const TStrings& Source) {
  if (&Source == this) return;
  FItems = Source.FItems;
  Changed(sckReset, -1);
}

// Compares the strings only, with case; the object pointers play no part.
bool TStrings::operator==(const TStrings& Other) const {
  if (Count() != Other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].S != Other.FItems[static_cast<size_t>(i)].S) return false;
  return true;
}

void TStrings::BeginUpdate() {
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    // Cleared before the call, so a listener that opens and closes an empty batch of its own does
    // not set off a second reset.
    FChangedInUpdate = false;
    if (OnChange) OnChange({sckReset, -1});
  }
}

void TStrings::Changed(TStringsChangeKind Kind, int Index) {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange({Kind, Index});
}

}  // namespace vex
