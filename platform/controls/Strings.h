// A list of strings, each with an optional object pointer: the items of list boxes, combo boxes
// and radio groups and the lines of a memo. The control that owns the list hears of every change,
// so that its widget shows the same items.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../classes/Persistent.h"

namespace vex {

// What changed in a list: one item inserted, deleted or changed at Index, or everything (Index -1).
enum TStringsChangeKind { sckInsert, sckDelete, sckChange, sckReset };
struct VEX4C_EXPORT TStringsChange {
  TStringsChangeKind Kind;
  int Index;
};

class VEX4C_EXPORT TStrings {
 public:
  TStrings() = default;
  explicit TStrings(std::vector<std::string> Lines);
  // Copies the strings and objects, not the listener.
  TStrings(const TStrings& Other);
  TStrings& operator=(const TStrings& Other);

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Raise EListError for an index outside 0 .. Count - 1.
  const std::string& Strings(int Index) const;
  const std::string& operator[](int Index) const { return Strings(Index); }
  void SetStrings(int Index, std::string_view Value);
  TObject* Objects(int Index) const;
  void SetObjects(int Index, TObject* Value);

  // Returns the new item's index.
  int Add(std::string_view S, TObject* Object = nullptr);
  // Index may be Count (appends); raises EListError outside 0 .. Count.
  void Insert(int Index, std::string_view S, TObject* Object = nullptr);
  void Delete(int Index);
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // The first item equal to S (compared without case, as the platform's lists do), or -1.
  int IndexOf(std::string_view S) const;
  int IndexOfObject(const TObject* Object) const;

  // All items, or the lines of a text: "\n" separates lines ("\r\n" too); a final line break ends
  // the last line rather than starting an empty one.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);
  std::string Text() const;  // every line followed by "\n"
  void SetText(std::string_view Text);
  void Assign(const TStrings& Source);
  bool operator==(const TStrings& Other) const;

  // Changes between BeginUpdate and the matching EndUpdate reach the listener as one reset.
  void BeginUpdate();
  void EndUpdate();

  // Platform only: the owning control's listener.
  std::function<void(const TStringsChange&)> OnChange;

 private:
  struct TItem {
    std::string S;
    TObject* Object = nullptr;
  };
  void Changed(TStringsChangeKind Kind, int Index);
  void CheckIndex(int Index, int Limit) const;

  std::vector<TItem> FItems;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

}  // namespace vex
