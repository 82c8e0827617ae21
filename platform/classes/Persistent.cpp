/*
 * Implements the run-time class descriptions, the default assignment protocol and the registry of
 * classes by name. Descriptions are linked through parent pointers, and both ancestry tests and
 * property searches walk that chain. The registry is one list of pointers to descriptions it does
 * not own, searched in order of registration without regard to case.
 */
#include "platform/classes/Persistent.h"

#include <algorithm>

#include "platform/classes/Component.h"
#include "platform/classes/Properties.h"

namespace vex {

// Only a view of the name is kept, so its characters must outlive the description.
TClassInfo::TClassInfo(std::string_view Name, const TClassInfo* Parent, TFactory Factory,
                       TPublisher Publisher)
    : FName(Name), FParent(Parent), FFactory(Factory), FPublisher(Publisher) {}

// Defined here because destroying the property list needs the complete TPropInfo, which the header
// only declares.
TClassInfo::~TClassInfo() = default;

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
  for (const TClassInfo* C = this; C; C = C->FParent)
    if (C == &Other) return true;
  return false;
}

TComponent* TClassInfo::CreateComponent(TComponent* Owner) const {
  if (!FFactory) throw EComponentError(FmtStr("Cannot create an instance of %s", {FName}));
  return FFactory(Owner);
}

const std::vector<TPropInfo>& TClassInfo::OwnProperties() const {
  if (!FOwn) {
    // Filled locally and stored once complete, so a publisher that throws leaves nothing half
    // built. The stored list is not rebuilt, which keeps pointers to its entries valid as long as
    // the class description.
    auto Own = std::make_unique<std::vector<TPropInfo>>();
    if (FPublisher) FPublisher(*Own);
    FOwn = std::move(Own);
  }
  return *FOwn;
}

// If the parent gives A and B and this class publishes B and C, the result is A, this class's B,
// then C.
std::vector<const TPropInfo*> TClassInfo::Properties() const {
  std::vector<const TPropInfo*> All = FParent ? FParent->Properties() : std::vector<const TPropInfo*>{};
  for (const TPropInfo& P : OwnProperties()) {
    auto It =
        std::find_if(All.begin(), All.end(), [&](const TPropInfo* Q) { return SameText(Q->Name, P.Name); });
    if (It != All.end())
      *It = &P;
    else
      All.push_back(&P);
  }
  return All;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view PropName) const {
  // Searches from this class upwards, so a redeclared property hides the inherited one.
  for (const TClassInfo* C = this; C; C = C->FParent)
    for (const TPropInfo& P : C->OwnProperties())
      if (SameText(P.Name, PropName)) return &P;
  return nullptr;
}

// TObject is the root: no parent, no properties.
const TClassInfo& TObject::StaticClass() {
  static const TClassInfo Info("TObject", nullptr, nullptr, nullptr);
  return Info;
}

VEX_IMPLEMENT_CLASS_NOPROPS(TPersistent, TObject)

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  // Reached when neither side handled the assignment. The error is raised on Dest so that the
  // message names it as the target.
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  std::string SourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError(FmtStr("Cannot assign a %s to a %s", {SourceName, ClassName()}));
}

std::string TPersistent::GetNamePath() const {
  // Objects without a name of their own are named by their class, as in messages.
  return ClassName();
}

namespace {

std::vector<const TClassInfo*>& Registry() {
  // Created at the first call, so classes can register during static initialisation in whatever
  // order that runs.
  static std::vector<const TClassInfo*> Classes;
  return Classes;
}

}  // namespace

void RegisterClass(const TClassInfo& Class) {
  auto& R = Registry();
  for (const TClassInfo* C : R) {
    // Registering the same class again does nothing; only a different class with the same name is
    // an error.
    if (C == &Class) return;
    if (SameText(C->Name(), Class.Name()))
      throw EComponentError(FmtStr("A class named %s is already registered", {Class.Name()}));
  }
  R.push_back(&Class);
}

void RegisterClasses(std::initializer_list<const TClassInfo*> Classes) {
  // Stops at the first conflict, and the classes before it stay registered.
  for (const TClassInfo* C : Classes) RegisterClass(*C);
}

void UnRegisterClass(const TClassInfo& Class) {
  auto& R = Registry();
  R.erase(std::remove(R.begin(), R.end(), &Class), R.end());
}

const TClassInfo* GetClass(std::string_view ClassName) {
  for (const TClassInfo* C : Registry())
    if (SameText(C->Name(), ClassName)) return C;
  return nullptr;
}

std::vector<const TClassInfo*> RegisteredClasses() {
  return Registry();
}

const TClassInfo& FindClass(std::string_view ClassName) {
  const TClassInfo* C = GetClass(ClassName);
  if (!C) throw EClassNotFound(FmtStr("Class %s not found", {ClassName}));
  return *C;
}

}  // namespace vex
