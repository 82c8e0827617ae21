// The root of the component model: run-time class descriptions, the persistent base with the
// assignment protocol, and the class registry that creates components by class name.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../rtl/SysUtils.h"

namespace vex {

class TObject;
class TComponent;
class TPersistent;
class TFiler;
class TReader;
class TWriter;
struct TPropInfo;
template <class C>
class TPropertyBuilder;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// What the run time knows of a class: its name, its parent, how to create it (components only) and
// its published properties.
class VEX4C_EXPORT TClassInfo {
 public:
  using TFactory = TComponent* (*)(TComponent* Owner);
  using TPublisher = void (*)(std::vector<TPropInfo>& Out);

  TClassInfo(std::string_view Name, const TClassInfo* Parent, TFactory Factory, TPublisher Publisher);
  ~TClassInfo();
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  std::string_view Name() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& Other) const;

  // Whether CreateComponent can make an instance (a concrete component class).
  bool CanCreate() const { return FFactory != nullptr; }
  // Creates an instance owned by Owner; raises for abstract or non-component classes.
  TComponent* CreateComponent(TComponent* Owner) const;

  // The properties this class publishes itself, in declaration order.
  const std::vector<TPropInfo>& OwnProperties() const;
  // All published properties, those of the ancestors first. A descendant may redeclare an
  // inherited property (to change its default); the redeclaration replaces it in place.
  std::vector<const TPropInfo*> Properties() const;
  // Finds a published property by name (compared without case), or nullptr.
  const TPropInfo* FindProperty(std::string_view PropName) const;

 private:
  std::string_view FName;
  const TClassInfo* FParent;
  TFactory FFactory;
  TPublisher FPublisher;
  mutable std::unique_ptr<std::vector<TPropInfo>> FOwn;  // built on first use
};

// Declares the run-time class of a class derived from TObject. Put it first in the class body;
// define it with VEX_IMPLEMENT_CLASS in the source and the published properties in
// PublishProperties (VEX_IMPLEMENT_CLASS_NOPROPS when there are none).
#define VEX_CLASS(C)                                            \
 public:                                                        \
  static const ::vex::TClassInfo& StaticClass();                \
  const ::vex::TClassInfo& ClassType() const override {         \
    return StaticClass();                                       \
  }                                                             \
  static void PublishProperties(::vex::TPropertyBuilder<C>& P); \
                                                                \
 private:

// Every object of the model has a run-time class.
class VEX4C_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  std::string ClassName() const { return std::string(ClassType().Name()); }
  bool InheritsFrom(const TClassInfo& Class) const { return ClassType().InheritsFrom(Class); }
};

// An object that can be assigned from another and whose published properties can be streamed.
class VEX4C_EXPORT TPersistent : public TObject {
  VEX_CLASS(TPersistent)
 public:
  TPersistent() = default;
  // Copies Source into this object. The base asks Source to assign itself to this object and raises
  // EConvertError "Cannot assign a %s to a %s" when neither side knows the other; nullptr is "nil".
  virtual void Assign(const TPersistent* Source);
  // The dotted path of this object from its owner (used in messages and streaming).
  virtual std::string GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
  // Declares extra stream entries besides the published properties, with TFiler's
  // DefineProperty and DefineBinaryProperty. Overrides call the inherited one first.
  virtual void DefineProperties(TFiler&) {}
  // The object that owns this one for naming purposes, or nullptr.
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(const TPersistent* Source) const;

  // The stream reader and writer ask for the extra entries.
  friend class TReader;
  friend class TWriter;
};

// Raised for errors of the component model (names, class registry, properties).
class VEX4C_EXPORT EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// Raised when a class name is not registered.
class VEX4C_EXPORT EClassNotFound : public Exception {
 public:
  using Exception::Exception;
};

// The class registry: classes are created by name only when they were registered.
VEX4C_EXPORT void RegisterClass(const TClassInfo& Class);
VEX4C_EXPORT void RegisterClasses(std::initializer_list<const TClassInfo*> Classes);
VEX4C_EXPORT void UnRegisterClass(const TClassInfo& Class);
// The registered class of that name (compared without case), or nullptr.
VEX4C_EXPORT const TClassInfo* GetClass(std::string_view ClassName);
// As GetClass, but raises EClassNotFound "Class %s not found" when absent.
VEX4C_EXPORT const TClassInfo& FindClass(std::string_view ClassName);
// Every registered class, in the order of registration.
VEX4C_EXPORT std::vector<const TClassInfo*> RegisteredClasses();

namespace detail {
template <class C>
constexpr TClassInfo::TFactory FactoryFor() {
  if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                std::is_constructible_v<C, TComponent*>) {
    return [](TComponent* Owner) -> TComponent* { return new C(Owner); };
  } else {
    return nullptr;
  }
}
}  // namespace detail

}  // namespace vex

// Defines the run-time class declared with VEX_CLASS. Include "platform/classes/Properties.h"
// (and, for components, "platform/classes/Component.h") in the source.
#define VEX_IMPLEMENT_CLASS(C, Parent)                                                              \
  const ::vex::TClassInfo& C::StaticClass() {                                                       \
    static const ::vex::TClassInfo Info(#C, &Parent::StaticClass(), ::vex::detail::FactoryFor<C>(), \
                                        [](std::vector<::vex::TPropInfo>& Out) {                    \
                                          ::vex::TPropertyBuilder<C> B(Out);                        \
                                          C::PublishProperties(B);                                  \
                                        });                                                         \
    return Info;                                                                                    \
  }

#define VEX_IMPLEMENT_CLASS_NOPROPS(C, Parent) \
  VEX_IMPLEMENT_CLASS(C, Parent)               \
  void C::PublishProperties(::vex::TPropertyBuilder<C>&) {}
