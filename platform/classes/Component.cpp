#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/classes/Properties.h"

namespace vex {

VEX_DEFINE_ENUM(TComponentStateItem, "csLoading", "csReading", "csWriting", "csDestroying", "csDesigning",
                "csAncestor", "csUpdating", "csFixups")

VEX_IMPLEMENT_CLASS(TComponent, TPersistent)

void TComponent::PublishProperties(TPropertyBuilder<TComponent>& P) {
  P.String("Name", &TComponent::Name, &TComponent::SetName).Stored([](const TComponent&) { return false; });
  P.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // A destructor has nobody to pass an exception to (it would end the program). A component whose
  // notification fails (a handler of its own, or no memory for its copy of the list) misses the
  // rest of its answer; the others are still told, and every list forgets this component, so no
  // pointer to it is left behind.
  auto Tell = [this](TComponent* Other) noexcept {
    try {
      Other->Notification(this, opRemove);
    } catch (...) {
    }
  };
  // Tell every linked component, newest link first; each answer may drop further links.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Other->RemoveFreeNotifier(this);
    Tell(Other);
  }
  DestroyComponents();
  // RemoveComponent's way out of the owner, without its check: the owner is this one's own.
  if (FOwner) {
    Tell(FOwner);
    FOwner->RemoveFromList(this);
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& L = FOwner->FComponents;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& L = FOwner->FComponents;
  int Cur = ComponentIndex();
  if (Cur < 0) return;
  Value = std::clamp(Value, 0, static_cast<int>(L.size()) - 1);
  if (Value == Cur) return;
  L.erase(L.begin() + Cur);
  L.insert(L.begin() + Value, this);
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(FmtStr("\"%s\" is not a valid component name", {NewName}));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, std::string_view CurName,
                                std::string_view NewName) const {
  if (!AComponent || NewName.empty() || SameText(CurName, NewName)) return;
  TComponent* Existing = FindComponent(NewName);
  if (Existing && Existing != AComponent)
    throw EComponentError(FmtStr("A component named %s already exists", {NewName}));
}

namespace {

// SameText for component names, which are ASCII identifiers: the same answer without a library
// call per character. Every component read from a stream looks its name up among all the
// components of its owner.
bool SameName(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    unsigned char X = static_cast<unsigned char>(A[i]), Y = static_cast<unsigned char>(B[i]);
    if (X == Y) continue;
    if ((X | 0x20) != (Y | 0x20) || (X | 0x20) < 'a' || (X | 0x20) > 'z') return false;
  }
  return true;
}

}  // namespace

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameName(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // An ownership cycle would free the same components twice.
  for (const TComponent* C = this; C; C = C->FOwner)
    if (C == AComponent) throw EComponentError("A component cannot own itself or one of its owners");
  // A component's name must stay unique in its new owner.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  InsertIntoList(AComponent);
  if (IsDesigning()) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this)
    throw EComponentError("Component is not owned by this owner");
  Notification(AComponent, opRemove);
  RemoveFromList(AComponent);
}

void TComponent::InsertIntoList(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  ++FListChanges;
  AComponent->FOwner = this;
}

void TComponent::RemoveFromList(TComponent* AComponent) {
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end()) FComponents.erase(It);
  ++FListChanges;
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    // While this owner lives on, its destructor removes it from here, so that the owner and the
    // remaining components hear of it as of any freed component. An owner being destroyed
    // releases it first: nobody here is left to care.
    if (IsDestroying()) RemoveFromList(C);
    delete C;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Owned components are told through the owner's notifications already.
  if (FOwner == AComponent || AComponent->FOwner == this) return;
  AddFreeNotifier(AComponent);
  AComponent->AddFreeNotifier(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveFreeNotifier(AComponent);
  AComponent->RemoveFreeNotifier(this);
}

void TComponent::AddFreeNotifier(TComponent* AComponent) {
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
}

void TComponent::RemoveFreeNotifier(TComponent* AComponent) {
  auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It != FFreeNotifies.end()) FFreeNotifies.erase(It);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Forget a freed component on both sides of the link. A component that only leaves its owner
  // lives on, and so do its links: dropping one side would leave the other pointing at it.
  if (Operation == opRemove && AComponent && AComponent->IsDestroying()) RemoveFreeNotification(AComponent);
  // A copy: a component told of the removal may free or take others.
  std::vector<TComponent*> Owned = FComponents;
  // Only a list that changed meanwhile needs the search (which makes a broadcast to n components
  // cost n squared, and reading n components into one owner n cubed).
  const uint64_t Changes = FListChanges;
  for (TComponent* C : Owned)
    if (C != AComponent && (FListChanges == Changes ||
                            std::find(FComponents.begin(), FComponents.end(), C) != FComponents.end()))
      C->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value, true);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::SetComponentStateFlag(TComponentStateItem Flag, bool On) {
  if (On)
    FComponentState.Include(Flag);
  else
    FComponentState.Exclude(Flag);
}

}  // namespace vex
