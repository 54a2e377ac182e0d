/*
 * Keeps one process-wide table of component types and enum names, and answers lookups by name or
 * by type. Registration hands each finished record to Add, which owns it and indexes it twice.
 * Questions about a type then walk from its record through base(), which finds the parent in the
 * same table, so inherited members appear only once the base is registered too.
 */
#include "platform/reflect/TypeRegistry.h"

#include <map>
#include <unordered_map>

#include "platform/base/Debug.h"
#include "platform/scene/Component.h"

namespace {

struct Registry {
  std::vector<std::unique_ptr<TypeInfoBase>> types;
  // The transparent comparator lets Find search with a string_view without building a std::string
  // first.
  std::map<std::string, TypeInfoBase*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfoBase*> byType;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> enums;
};

// Filled during static initialisation, read-only afterwards.
Registry& Instance() {
  // Built on first use, so registrations running in other files' static initialisers find it ready
  // whatever their order.
  static Registry registry;
  return registry;
}

}  // namespace

const char* MethodArgKindName(MethodArgKind kind) {
  switch (kind) {
    case MethodArgKind::None:
      return "no argument";
    case MethodArgKind::Int:
      return "an int";
    case MethodArgKind::Float:
      return "a float";
    case MethodArgKind::Bool:
      return "a bool";
    case MethodArgKind::String:
      return "a string";
  }
  return "?";
}

const TypeInfoBase* TypeInfoBase::base() const {
  if (!hasBase_) return nullptr;
  // Relaxed order is enough: racing threads would look up and store the same pointer. A failed
  // lookup stores null, so the next call searches again.
  const TypeInfoBase* found = base_.load(std::memory_order_relaxed);
  if (found == nullptr) {
    found = TypeRegistry::Find(baseType_);
    base_.store(found, std::memory_order_relaxed);
  }
  return found;
}

std::unique_ptr<Component> TypeInfoBase::Create() const {
  return factory_ ? factory_() : nullptr;
}

bool TypeInfoBase::IsA(const TypeInfoBase& other) const {
  for (const TypeInfoBase* t = this; t != nullptr; t = t->base()) {
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfoBase::FindField(std::string_view name) const {
  // The nearest type wins: a field registered here hides a base's field of the same name.
  for (const TypeInfoBase* t = this; t != nullptr; t = t->base()) {
    for (const FieldInfo& f : t->fields_) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

const MethodInfo* TypeInfoBase::FindMethod(std::string_view name) const {
  for (const TypeInfoBase* t = this; t != nullptr; t = t->base()) {
    for (const MethodInfo& m : t->methods_) {
      if (m.name == name) return &m;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfoBase::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (const TypeInfoBase* b = base()) out = b->AllFields();
  for (const FieldInfo& f : fields_)
    out.push_back(&f);
  return out;
}

const TypeInfoBase* TypeRegistry::Find(std::string_view name) {
  const Registry& r = Instance();
  auto it = r.byName.find(name);
  return it != r.byName.end() ? it->second : nullptr;
}

const TypeInfoBase* TypeRegistry::Find(std::type_index type) {
  const Registry& r = Instance();
  auto it = r.byType.find(type);
  return it != r.byType.end() ? it->second : nullptr;
}

std::vector<const TypeInfoBase*> TypeRegistry::All() {
  std::vector<const TypeInfoBase*> out;
  for (const auto& [name, info] : Instance().byName)
    out.push_back(info);
  return out;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfoBase> info) {
  Registry& r = Instance();
  if (r.byName.count(info->name()) != 0) {
    Debug::LogError("TypeRegistry: type ", info->name(), " is registered twice");
    return;
  }
  // Both indexes take the raw pointer before the move below empties info; the record itself stays
  // at its address.
  r.byName[info->name()] = info.get();
  r.byType[info->type()] = info.get();
  r.types.push_back(std::move(info));
}

void TypeRegistry::AddEnum(std::type_index type, std::vector<std::pair<std::string, int>> names) {
  // Registering the same enum again replaces its whole list.
  Instance().enums[type] = std::move(names);
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::EnumNames(std::type_index type) {
  const Registry& r = Instance();
  auto it = r.enums.find(type);
  return it != r.enums.end() ? &it->second : nullptr;
}
