// Components: ownership and lifetime, names, notifications, component state and the class registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Graphics.h"

namespace vex {
namespace {

// What test components saw, in order, shared by all components of one test.
struct TEventLog {
  struct TNote {
    const TComponent* Receiver;
    const TComponent* Subject;
    TOperation Operation;
    bool SubjectDestroying;
  };
  std::vector<std::string> Destroyed;  // names, in destruction order
  std::vector<bool> DestroyingInDtor;  // csDestroying as each destructor saw it
  std::vector<TNote> Notes;

  int Count(const TComponent* Receiver, const TComponent* Subject, TOperation Op) const {
    int N = 0;
    for (const TNote& Note : Notes)
      if (Note.Receiver == Receiver && Note.Subject == Subject && Note.Operation == Op) ++N;
    return N;
  }
};

// A component that reports its notifications and its destruction to a log.
class TLogComponent : public TComponent {
  VEX_CLASS(TLogComponent)
 public:
  explicit TLogComponent(TComponent* AOwner) : TComponent(AOwner) {}
  TLogComponent(TComponent* AOwner, TEventLog* ALog, const std::string& AName = {}) : TComponent(AOwner) {
    Log = ALog;
    SetName(AName);
  }
  ~TLogComponent() override {
    if (!Log) return;
    Log->Destroyed.push_back(Name());
    Log->DestroyingInDtor.push_back(IsDestroying());
  }

  TEventLog* Log = nullptr;
  bool FailRemoval = false;  // a notification of a removal raises, once logged

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Log) Log->Notes.push_back({this, AComponent, Operation, AComponent && AComponent->IsDestroying()});
    if (FailRemoval && Operation == opRemove) throw EComponentError("notification failed");
    TComponent::Notification(AComponent, Operation);
  }
};

VEX_IMPLEMENT_CLASS_NOPROPS(TLogComponent, TComponent)

// A component class that cannot be instantiated.
class TAbstractPart : public TComponent {
  VEX_CLASS(TAbstractPart)
 public:
  explicit TAbstractPart(TComponent* AOwner) : TComponent(AOwner) {}
  virtual void Run() = 0;
};

VEX_IMPLEMENT_CLASS_NOPROPS(TAbstractPart, TComponent)

std::vector<std::string> OwnedNames(const TComponent& Owner) {
  std::vector<std::string> Names;
  for (int i = 0; i < Owner.ComponentCount(); ++i) Names.push_back(Owner.Components(i)->Name());
  return Names;
}

// ---- Ownership ---------------------------------------------------------------------------------

TEST(ClassesOwnership, OwnerFreesOwnedComponentsLastFirstWhileDestroying) {
  TEventLog Log;
  auto* Owner = new TLogComponent(nullptr, &Log, "Owner");
  new TLogComponent(Owner, &Log, "A");
  auto* B = new TLogComponent(Owner, &Log, "B");
  new TLogComponent(B, &Log, "B1");
  new TLogComponent(Owner, &Log, "C");
  ASSERT_EQ(OwnedNames(*Owner), (std::vector<std::string>{"A", "B", "C"}));

  delete Owner;
  // The owner's own destructor body runs first; then its components go, the last first, each
  // with its own components before it.
  EXPECT_EQ(Log.Destroyed, (std::vector<std::string>{"Owner", "C", "B", "B1", "A"}));
  // Everything freed by an owner already knows it is being destroyed.
  ASSERT_EQ(Log.DestroyingInDtor.size(), 5u);
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(Log.DestroyingInDtor[i]) << Log.Destroyed[i];
}

TEST(ClassesOwnership, DeletingAnOwnedComponentRemovesItFromItsOwner) {
  TEventLog Log;
  TLogComponent Owner(nullptr, &Log, "Owner");
  auto* A = new TLogComponent(&Owner, &Log, "A");
  auto* B = new TLogComponent(&Owner, &Log, "B");
  auto* C = new TLogComponent(&Owner, &Log, "C");

  delete B;
  EXPECT_EQ(OwnedNames(Owner), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Owner.FindComponent("B"), nullptr);
  EXPECT_EQ(C->ComponentIndex(), 1);
  // The owner and the remaining siblings heard of it, while it was being destroyed.
  EXPECT_EQ(Log.Count(&Owner, B, opRemove), 1);
  EXPECT_EQ(Log.Count(A, B, opRemove), 1);
  EXPECT_EQ(Log.Count(C, B, opRemove), 1);
  for (const auto& Note : Log.Notes) {
    if (Note.Subject == B && Note.Operation == opRemove) {
      EXPECT_TRUE(Note.SubjectDestroying);
    }
  }
}

// An owner that lives on hears of every component it frees, as when each is deleted alone.
TEST(ClassesOwnership, DestroyComponentsOnALiveOwnerTellsItAndTheRest) {
  TEventLog Log;
  TLogComponent Owner(nullptr, &Log, "Owner");
  auto* A = new TLogComponent(&Owner, &Log, "A");
  auto* B = new TLogComponent(&Owner, &Log, "B");
  Log.Notes.clear();

  Owner.DestroyComponents();
  EXPECT_EQ(Owner.ComponentCount(), 0);
  EXPECT_EQ(Log.Destroyed, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Log.Count(&Owner, B, opRemove), 1);
  EXPECT_EQ(Log.Count(&Owner, A, opRemove), 1);
  EXPECT_EQ(Log.Count(A, B, opRemove), 1);
  for (const auto& Note : Log.Notes) EXPECT_TRUE(Note.SubjectDestroying);
  EXPECT_FALSE(Owner.IsDestroying());
}

TEST(ClassesOwnership, InsertAndRemoveMoveComponentsBetweenOwners) {
  TEventLog Log;
  TLogComponent First(nullptr, &Log, "First");
  TLogComponent Second(nullptr, &Log, "Second");
  auto* A = new TLogComponent(&First, &Log, "A");
  new TLogComponent(&First, &Log, "B");
  new TLogComponent(&Second, &Log, "X");

  Second.InsertComponent(A);
  EXPECT_EQ(A->Owner(), &Second);
  EXPECT_EQ(OwnedNames(First), (std::vector<std::string>{"B"}));
  EXPECT_EQ(OwnedNames(Second), (std::vector<std::string>{"X", "A"}));
  EXPECT_EQ(A->ComponentIndex(), 1);
  EXPECT_EQ(Log.Count(&First, A, opRemove), 1);
  EXPECT_EQ(Log.Count(&Second, A, opInsert), 1);

  // Released, not freed: the caller owns it now.
  Second.RemoveComponent(A);
  EXPECT_EQ(A->Owner(), nullptr);
  EXPECT_EQ(A->ComponentIndex(), -1);
  EXPECT_EQ(OwnedNames(Second), (std::vector<std::string>{"X"}));
  EXPECT_TRUE(Log.Destroyed.empty());
  std::unique_ptr<TComponent> Released(A);

  // Only the owner can release a component.
  TComponent* B = First.Components(0);
  EXPECT_THROW(Second.RemoveComponent(B), EComponentError);
  EXPECT_EQ(B->Owner(), &First);
  EXPECT_EQ(First.ComponentCount(), 1);
}

TEST(ClassesOwnership, ComponentsRejectsIndexesOutOfRange) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  new TComponent(&Owner);
  for (int Index : {-1, 2, 1000}) {
    try {
      Owner.Components(Index);
      ADD_FAILURE() << "no error for index " << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
    }
  }
  EXPECT_EQ(Owner.ComponentCount(), 2);
  EXPECT_EQ(Owner.Components(0), A);
}

TEST(ClassesOwnership, SetComponentIndexReordersAndClamps) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  auto* C = new TComponent(&Owner);
  C->SetComponentIndex(0);
  EXPECT_EQ(Owner.Components(0), C);
  EXPECT_EQ(Owner.Components(1), A);
  C->SetComponentIndex(99);
  EXPECT_EQ(Owner.Components(2), C);
  EXPECT_EQ(B->ComponentIndex(), 1);
}

TEST(ClassesOwnership, AComponentCannotOwnItselfOrItsOwners) {
  TComponent Root(nullptr);
  auto* Child = new TComponent(&Root);
  auto* GrandChild = new TComponent(Child);
  EXPECT_THROW(Root.InsertComponent(&Root), EComponentError);
  EXPECT_THROW(GrandChild->InsertComponent(Child), EComponentError);
  EXPECT_EQ(Child->Owner(), &Root);
  EXPECT_EQ(GrandChild->Owner(), Child);
  EXPECT_EQ(Root.Owner(), nullptr);
  EXPECT_EQ(GrandChild->ComponentCount(), 0);
}

// ---- Names -------------------------------------------------------------------------------------

TEST(ClassesNames, InvalidIdentifiersAreRejectedAndTheOldNameStays) {
  TComponent Owner(nullptr);
  auto* C = new TComponent(&Owner);
  C->SetName("Good_1");
  for (const char* Bad : {"1abc", "a b", "a-b", " Good", "a.b"}) {
    try {
      C->SetName(Bad);
      ADD_FAILURE() << "accepted \"" << Bad << "\"";
    } catch (const EComponentError& E) {
      EXPECT_NE(E.Message().find(Bad), std::string::npos) << E.Message();
    }
    EXPECT_EQ(C->Name(), "Good_1");
  }
  EXPECT_EQ(Owner.FindComponent("Good_1"), C);
}

TEST(ClassesNames, NamesAreUniqueWithinTheOwnerWithoutCase) {
  TComponent Owner(nullptr);
  TComponent OtherOwner(nullptr);
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  auto* Elsewhere = new TComponent(&OtherOwner);
  A->SetName("Series1");
  B->SetName("Series2");

  try {
    B->SetName("SERIES1");
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EComponentError& E) {
    EXPECT_EQ(E.Message(), "A component named SERIES1 already exists");
  }
  EXPECT_EQ(B->Name(), "Series2");

  // The same name under another owner, or a change of case of one's own name, is fine.
  Elsewhere->SetName("Series1");
  A->SetName("SERIES1");
  EXPECT_EQ(A->Name(), "SERIES1");
  EXPECT_EQ(Owner.FindComponent("series1"), A);
  EXPECT_EQ(OtherOwner.FindComponent("sErIeS1"), Elsewhere);
  EXPECT_EQ(Owner.FindComponent("Series3"), nullptr);

  // Empty names never clash and are never found.
  A->SetName("");
  B->SetName("");
  auto* C = new TComponent(&Owner);
  C->SetName("");
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
  EXPECT_EQ(Owner.ComponentCount(), 3);
}

TEST(ClassesNames, InsertingADuplicateNameLeavesBothOwnersUnchanged) {
  TEventLog Log;
  TLogComponent From(nullptr, &Log, "From");
  TLogComponent To(nullptr, &Log, "To");
  auto* Moving = new TLogComponent(&From, &Log, "Axis");
  auto* Resident = new TLogComponent(&To, &Log, "AXIS");
  Log.Notes.clear();

  EXPECT_THROW(To.InsertComponent(Moving), EComponentError);
  EXPECT_EQ(Moving->Owner(), &From);
  EXPECT_EQ(From.ComponentCount(), 1);
  EXPECT_EQ(To.ComponentCount(), 1);
  EXPECT_EQ(To.Components(0), Resident);
  EXPECT_TRUE(Log.Notes.empty());
}

// ---- Notifications -----------------------------------------------------------------------------

class ClassesNotification : public ::testing::Test {
 protected:
  // Two forms, each with a component; Listener wants to hear when Target is freed.
  void SetUp() override {
    FormA = std::make_unique<TLogComponent>(nullptr, &Log, "FormA");
    FormB = std::make_unique<TLogComponent>(nullptr, &Log, "FormB");
    Listener = new TLogComponent(FormA.get(), &Log, "Listener");
    Target = new TLogComponent(FormB.get(), &Log, "Target");
    Target->FreeNotification(Listener);
  }

  TEventLog Log;
  std::unique_ptr<TLogComponent> FormA, FormB;
  TLogComponent* Listener = nullptr;
  TLogComponent* Target = nullptr;
};

TEST_F(ClassesNotification, AListenerHearsWhenItsTargetIsFreed) {
  const TComponent* Freed = Target;
  delete Target;
  EXPECT_EQ(Log.Count(Listener, Freed, opRemove), 1);
  for (const auto& Note : Log.Notes) {
    if (Note.Subject == Freed && Note.Operation == opRemove) {
      EXPECT_TRUE(Note.SubjectDestroying);
    }
  }
}

TEST_F(ClassesNotification, FreeingTheTargetsOwnerTellsTheListener) {
  const TComponent* Freed = Target;
  FormB.reset();
  EXPECT_EQ(Log.Count(Listener, Freed, opRemove), 1);
}

TEST_F(ClassesNotification, TheLinkIsTwoWaySoFreeingTheListenerFirstIsSafe) {
  const TComponent* Gone = Listener;
  delete Listener;
  // The target was told and forgot the listener; freeing it now must not touch the freed
  // listener (AddressSanitizer reports it if it does).
  EXPECT_EQ(Log.Count(Target, Gone, opRemove), 1);
  const size_t NotesBefore = Log.Notes.size();
  delete Target;
  for (size_t i = NotesBefore; i < Log.Notes.size(); ++i) EXPECT_NE(Log.Notes[i].Receiver, Gone);
}

TEST_F(ClassesNotification, RemoveFreeNotificationDropsBothSides) {
  Target->RemoveFreeNotification(Listener);
  const TComponent* Freed = Target;
  delete Target;
  EXPECT_EQ(Log.Count(Listener, Freed, opRemove), 0);
  // And the target no longer holds the listener either.
  delete Listener;
}

TEST_F(ClassesNotification, RepeatedFreeNotificationIsOneLink) {
  Target->FreeNotification(Listener);
  Listener->FreeNotification(Target);
  const TComponent* Freed = Target;
  delete Target;
  EXPECT_EQ(Log.Count(Listener, Freed, opRemove), 1);
}

TEST_F(ClassesNotification, OwnedComponentsOfTheListenerHearToo) {
  auto* Part = new TLogComponent(Listener, &Log, "Part");
  const TComponent* Freed = Target;
  delete Target;
  EXPECT_EQ(Log.Count(Part, Freed, opRemove), 1);
}

// A component moved out of its owner is not freed: links it has with former siblings stay, so it
// still hears when one of them goes, and no list keeps a freed component.
TEST(ClassesNotificationLinks, RemovalFromAnOwnerKeepsFreeNotificationLinks) {
  for (bool FreeTargetFirst : {true, false}) {
    SCOPED_TRACE(FreeTargetFirst ? "target freed first" : "listener freed first");
    TEventLog Log;
    TLogComponent Form(nullptr, &Log, "Form");
    auto* Listener = new TLogComponent(&Form, &Log, "Listener");
    auto* Target = new TLogComponent(&Form, &Log, "Target");
    Target->FreeNotification(Listener);

    Form.RemoveComponent(Listener);
    EXPECT_EQ(Log.Count(Target, Listener, opRemove), 1);  // the owner's news of the removal

    if (FreeTargetFirst) {
      const TComponent* Freed = Target;
      delete Target;
      EXPECT_EQ(Log.Count(Listener, Freed, opRemove), 1);
      delete Listener;
    } else {
      delete Listener;
      EXPECT_EQ(Log.Count(Target, Listener, opRemove), 2);  // removed, then freed
      delete Target;
    }
  }
}

// A destructor cannot pass an exception on: a notification that fails while a component is freed
// keeps neither the other listeners from hearing nor the owner from forgetting it.
TEST(ClassesNotificationLinks, ANotificationThatFailsWhileFreeingStopsNothingElse) {
  for (bool OwnerFails : {false, true}) {
    SCOPED_TRACE(OwnerFails ? "the owner fails" : "a listener fails");
    TEventLog Log;
    TLogComponent Form(nullptr, &Log, "Form");
    TLogComponent Early(nullptr, &Log, "Early"), Late(nullptr, &Log, "Late");
    auto* Target = new TLogComponent(&Form, &Log, "Target");
    Target->FreeNotification(&Early);
    // The newest link is told first: a failing one there comes before the others.
    Target->FreeNotification(&Late);
    (OwnerFails ? Form : Late).FailRemoval = true;
    const TComponent* Freed = Target;
    delete Target;
    for (const TLogComponent* Heard : {&Early, &Late, &Form})
      EXPECT_EQ(Log.Count(Heard, Freed, opRemove), 1) << Heard->Name();
    EXPECT_EQ(Form.ComponentCount(), 0);
    Form.FailRemoval = false;
  }
}

TEST(ClassesNotificationLinks, OwnerAndOwnedNeedNoLinkAndHearOnce) {
  TEventLog Log;
  TLogComponent Form(nullptr, &Log, "Form");
  auto* Part = new TLogComponent(&Form, &Log, "Part");
  Part->FreeNotification(&Form);
  Form.FreeNotification(Part);
  EXPECT_EQ(Log.Count(&Form, Part, opInsert), 1);
  delete Part;
  EXPECT_EQ(Log.Count(&Form, Part, opRemove), 1);
}

// ---- State -------------------------------------------------------------------------------------

TEST(ClassesState, LoadedClearsTheLoadingFlagSetByTheReader) {
  TComponent C(nullptr);
  EXPECT_TRUE(C.ComponentState().Empty());
  C.SetComponentStateFlag(csLoading, true);
  C.SetComponentStateFlag(csReading, true);
  EXPECT_TRUE(C.IsLoading());
  C.SetComponentStateFlag(csReading, false);
  EXPECT_EQ(C.ComponentState(), TComponentState{csLoading});
  C.Loaded();
  EXPECT_FALSE(C.IsLoading());
  EXPECT_TRUE(C.ComponentState().Empty());
}

TEST(ClassesState, DesigningReachesOwnedAndLaterInsertedComponents) {
  TComponent Form(nullptr);
  auto* Existing = new TComponent(&Form);
  auto* Nested = new TComponent(Existing);
  TComponent Outsider(nullptr);
  Form.SetDesigning(true);
  EXPECT_TRUE(Form.IsDesigning());
  EXPECT_TRUE(Existing->IsDesigning());
  EXPECT_TRUE(Nested->IsDesigning());

  auto* Created = new TComponent(&Form);
  EXPECT_TRUE(Created->IsDesigning());
  auto* Moved = new TComponent(&Outsider);
  EXPECT_FALSE(Moved->IsDesigning());
  Form.InsertComponent(Moved);
  EXPECT_TRUE(Moved->IsDesigning());

  Form.SetDesigning(false, false);
  EXPECT_FALSE(Form.IsDesigning());
  EXPECT_TRUE(Existing->IsDesigning());
  Form.SetDesigning(false);
  EXPECT_FALSE(Nested->IsDesigning());
  EXPECT_FALSE(Moved->IsDesigning());
}

// ---- Class registry ----------------------------------------------------------------------------

class ClassesRegistry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClasses({&TLogComponent::StaticClass(), &TAbstractPart::StaticClass()}); }
  void TearDown() override {
    UnRegisterClass(TLogComponent::StaticClass());
    UnRegisterClass(TAbstractPart::StaticClass());
  }
};

TEST_F(ClassesRegistry, ClassesAreFoundByNameWithoutCase) {
  EXPECT_EQ(GetClass("TLogComponent"), &TLogComponent::StaticClass());
  EXPECT_EQ(GetClass("tlogcomponent"), &TLogComponent::StaticClass());
  EXPECT_EQ(&FindClass("TLOGCOMPONENT"), &TLogComponent::StaticClass());
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TNoSuchThing");
    ADD_FAILURE() << "no error";
  } catch (const EClassNotFound& E) {
    EXPECT_EQ(E.Message(), "Class TNoSuchThing not found");
  }
  UnRegisterClass(TLogComponent::StaticClass());
  EXPECT_EQ(GetClass("TLogComponent"), nullptr);
}

TEST_F(ClassesRegistry, CreateComponentMakesTheRegisteredClassWithItsOwner) {
  TComponent Owner(nullptr);
  const TClassInfo& Class = FindClass("tLogComponent");
  EXPECT_TRUE(Class.CanCreate());
  TComponent* C = Class.CreateComponent(&Owner);
  EXPECT_NE(dynamic_cast<TLogComponent*>(C), nullptr);
  EXPECT_EQ(C->ClassName(), "TLogComponent");
  EXPECT_EQ(C->Owner(), &Owner);
  EXPECT_EQ(Owner.ComponentCount(), 1);
  EXPECT_TRUE(C->InheritsFrom(TComponent::StaticClass()));
  EXPECT_FALSE(C->InheritsFrom(TPen::StaticClass()));
}

TEST_F(ClassesRegistry, AbstractAndNonComponentClassesCannotBeCreated) {
  TComponent Owner(nullptr);
  for (const TClassInfo* Class :
       {&FindClass("TAbstractPart"), &TPen::StaticClass(), &TPersistent::StaticClass()}) {
    std::string Name(Class->Name());
    EXPECT_FALSE(Class->CanCreate()) << Name;
    try {
      Class->CreateComponent(&Owner);
      ADD_FAILURE() << "created a " << Name;
    } catch (const EComponentError& E) {
      EXPECT_EQ(E.Message(), "Cannot create an instance of " + Name);
    }
  }
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST_F(ClassesRegistry, ANameTakenByAnotherClassCannotBeRegistered) {
  static const TClassInfo Impostor("TLOGCOMPONENT", &TComponent::StaticClass(), nullptr, nullptr);
  EXPECT_THROW(RegisterClass(Impostor), EComponentError);
  EXPECT_EQ(GetClass("TLogComponent"), &TLogComponent::StaticClass());
  // Registering the same class again is harmless.
  RegisterClass(TLogComponent::StaticClass());
  UnRegisterClass(TLogComponent::StaticClass());
  EXPECT_EQ(GetClass("TLogComponent"), nullptr);
}

}  // namespace
}  // namespace vex
