// Components: objects with an owner, a name unique within the owner, destruction notifications and a
// component state (loading, reading, designing, destroying) that the streaming system and the
// designer drive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Persistent.h"
#include "Set.h"
#include "TypeInfo.h"

namespace vex {

enum TComponentStateItem {
  csLoading,     // being read from a stream; Loaded clears it
  csReading,     // its properties are being read right now
  csWriting,     // being written to a stream
  csDestroying,  // its destructor has started
  csDesigning,   // placed in the designer rather than running
  csAncestor,
  csUpdating,
  csFixups,  // has references waiting for name fix-ups
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

class VEX4C_EXPORT TComponent : public TPersistent {
  VEX_CLASS(TComponent)
 public:
  // A component created with an owner is freed by it; deleting it first removes it from the owner.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError for an index outside 0 .. ComponentCount - 1.
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  const std::string& Name() const { return FName; }
  // Raises EComponentError when the name is not an identifier or another component of the same
  // owner has it already (names compare without case); the old name then stays. Empty is allowed.
  void SetName(const std::string& NewName);

  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }

  // The owned component of that name (compared without case), or nullptr.
  TComponent* FindComponent(std::string_view AName) const;

  // Takes AComponent into this owner's list (releasing it from its old owner) and tells this owner
  // and its components about it. Raises EComponentError, changing nothing, when its name is taken
  // here or when AComponent is this component or one of its owners.
  void InsertComponent(TComponent* AComponent);
  // Releases AComponent without freeing it; raises EComponentError if it is not owned here.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last first. An owner that is not being destroyed hears of
  // each (Notification with opRemove), and so do its remaining components.
  void DestroyComponents();
  // Marks this component and its owned components as destroying.
  void Destroying();

  // Asks that AComponent be told (Notification with opRemove) when this component is freed, even
  // when it has another owner. The link is two-way: whichever goes first tells the other.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Parent-child relations used by streaming (series inside a chart, functions inside a series).
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  using TGetChildProc = std::function<void(TComponent* Child)>;
  // Calls Proc for each child to be streamed inside this component, in order.
  virtual void GetChildren(const TGetChildProc&, TComponent* /*Root*/) const {}

  void SetDesigning(bool Value, bool SetChildren = true);

  // Called once on every component read from a stream after the whole stream is read and all
  // references are resolved. The base clears csLoading.
  virtual void Loaded();

  // For the stream reader and writer: set or clear a state flag.
  void SetComponentStateFlag(TComponentStateItem Flag, bool On);

 protected:
  // Told of components inserted into or removed from this owner, and of freed components this one
  // asked to hear about. The base forgets a freed component and passes the news to the owned ones.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Raises EComponentError when NewName is taken by another owned component.
  virtual void ValidateRename(TComponent* AComponent, std::string_view CurName,
                              std::string_view NewName) const;
  TPersistent* GetOwner() const override { return FOwner; }

 public:
  std::string GetNamePath() const override { return FName; }

 private:
  void InsertIntoList(TComponent* AComponent);
  void RemoveFromList(TComponent* AComponent);
  void AddFreeNotifier(TComponent* AComponent);
  void RemoveFreeNotifier(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;    // owned, in insertion order
  uint64_t FListChanges = 0;               // counts members gained or lost by FComponents
  std::vector<TComponent*> FFreeNotifies;  // components linked for destruction news
  std::string FName;
  intptr_t FTag = 0;
  TComponentState FComponentState;
};

VEX_DECLARE_ENUM(TComponentStateItem)

}  // namespace vex
