#pragma once
// The type registry: every component type registers once with a factory, its scene-set fields
// and its callable methods. Scene loading, cloning, delayed calls by name and UI bindings all
// read the same table.
//
//   void IngameLogic::Reflect(TypeInfo<IngameLogic>& t) {
//     t.Field("isFinished", &IngameLogic::isFinished).Method("LoadMenu", &IngameLogic::LoadMenu);
//   }
//   PT_REGISTER_COMPONENT(IngameLogic, Behaviour);   // in IngameLogic.cpp

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/reflect/FieldTraits.h"

class Component;

// Argument of a method called by name (none, or one int, float, bool or string).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class MethodArgKind { None, Int, Float, Bool, String };
// "no argument", "an int", ... for messages.
const char* MethodArgKindName(MethodArgKind kind);

struct FieldInfo {
  std::string name;
  const FieldCodec* codec = nullptr;
  std::function<void*(Component*)> address;

  void* AddressIn(Component* c) const { return address(c); }
};

struct MethodInfo {
  std::string name;
  MethodArgKind arg = MethodArgKind::None;
  std::function<void(Component*, const MethodArg&)> call;
};

class TypeInfoBase {
 public:
  TypeInfoBase(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  virtual ~TypeInfoBase() = default;

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  const TypeInfoBase* base() const;
  bool CanCreate() const { return static_cast<bool>(factory_); }
  std::unique_ptr<Component> Create() const;
  // This type or one it derives from (through registered bases).
  bool IsA(const TypeInfoBase& other) const;

  // Own fields first, then those of registered bases; null when unknown.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  // Every field of this type and its bases, base fields first.
  std::vector<const FieldInfo*> AllFields() const;
  const std::deque<FieldInfo>& OwnFields() const { return fields_; }
  const std::deque<MethodInfo>& OwnMethods() const { return methods_; }

 protected:
  std::string name_;
  std::type_index type_;
  std::type_index baseType_ = typeid(void);
  bool hasBase_ = false;  // type_index compares by name, so this is kept apart
  // The base's record once found: walks up the hierarchy (IsA, fields) run per frame, and a
  // lookup by type hashes the type's name. Bases may register later, so null is not kept.
  mutable std::atomic<const TypeInfoBase*> base_{nullptr};
  std::function<std::unique_ptr<Component>()> factory_;
  // Deques: pointers to entries stay valid while registration goes on.
  std::deque<FieldInfo> fields_;
  std::deque<MethodInfo> methods_;
};

template <typename T>
class TypeInfo : public TypeInfoBase {
 public:
  TypeInfo(std::string name) : TypeInfoBase(std::move(name), typeid(T)) {}

  template <typename V, typename C>
  requires std::is_base_of_v<C, T> TypeInfo& Field(const char* name, V C::*member) {
    fields_.push_back({name, &CodecFor<V>(),
                       [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); }});
    return *this;
  }

  template <typename C>
  requires std::is_base_of_v<C, T> TypeInfo& Method(const char* name, void (C::*method)()) {
    methods_.push_back({name, MethodArgKind::None, [method](Component* c, const MethodArg&) {
                          (static_cast<T*>(c)->*method)();
                        }});
    return *this;
  }
  template <typename C, typename A>
  requires std::is_base_of_v<C, T> TypeInfo& Method(const char* name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    methods_.push_back({name, KindOf<Arg>(), [method](Component* c, const MethodArg& arg) {
                          // Two calls, not a conditional: that would copy a string argument.
                          if (const Arg* value = std::get_if<Arg>(&arg)) {
                            (static_cast<T*>(c)->*method)(*value);
                          } else {
                            (static_cast<T*>(c)->*method)(Arg{});
                          }
                        }});
    return *this;
  }

  void SetBase(std::type_index base) {
    baseType_ = base;
    hasBase_ = base != typeid(void);
  }
  void SetFactory(std::function<std::unique_ptr<Component>()> f) { factory_ = std::move(f); }

 private:
  template <typename Arg>
  static constexpr MethodArgKind KindOf() {
    if constexpr (std::is_same_v<Arg, int>)
      return MethodArgKind::Int;
    else if constexpr (std::is_same_v<Arg, float>)
      return MethodArgKind::Float;
    else if constexpr (std::is_same_v<Arg, bool>)
      return MethodArgKind::Bool;
    else {
      static_assert(std::is_same_v<Arg, std::string>,
                    "methods take no argument or one int, float, bool or string");
      return MethodArgKind::String;
    }
  }
};

class TypeRegistry {
 public:
  static const TypeInfoBase* Find(std::string_view name);
  static const TypeInfoBase* Find(std::type_index type);
  template <typename T>
  static const TypeInfoBase* Find() {
    return Find(typeid(T));
  }
  // `component` as a T when its registered type is T or derives from it, else null: a few
  // pointer compares, where a failed dynamic_cast compares type names across libraries. For
  // walks that run every frame.
  template <typename T, typename C>
  static T* As(C& component) {
    static const TypeInfoBase* const wanted = Find<T>();
    const TypeInfoBase* type = component.type();
    return wanted != nullptr && type != nullptr && type->IsA(*wanted) ? static_cast<T*>(&component)
                                                                      : nullptr;
  }
  static std::vector<const TypeInfoBase*> All();

  template <typename T, typename Base>
  static bool Register(const char* name) {
    auto info = std::make_unique<TypeInfo<T>>(name);
    if constexpr (!std::is_same_v<T, Base>) info->SetBase(typeid(Base));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->SetFactory([] { return std::unique_ptr<Component>(new T()); });
    }
    if constexpr (requires(TypeInfo<T> & t) { T::Reflect(t); }) T::Reflect(*info);
    Add(std::move(info));
    return true;
  }

  // Names for an enum's values, so data may write "win" instead of 0.
  template <typename E>
  static void RegisterEnum(std::vector<std::pair<std::string, int>> names) {
    AddEnum(typeid(E), std::move(names));
  }
  static const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);

 private:
  static void Add(std::unique_ptr<TypeInfoBase> info);
  static void AddEnum(std::type_index type, std::vector<std::pair<std::string, int>> names);
};

#define PT_CONCAT_INNER(a, b) a##b
#define PT_CONCAT(a, b) PT_CONCAT_INNER(a, b)
// Registers component type T (deriving from Base) under its own name. Use once, in T's .cpp.
#define PT_REGISTER_COMPONENT(T, Base)                                     \
  [[maybe_unused]] static const bool PT_CONCAT(pt_registered_, __LINE__) = \
      ::TypeRegistry::Register<T, Base>(#T)
