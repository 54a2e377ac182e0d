#pragma once
// Reads and writes a struct field as an object of named members, from one table of
// (name, member) entries per struct, so the keys of data and code cannot drift apart.

#include <string>
#include <tuple>

#include "platform/reflect/FieldTraits.h"

namespace member_table {

template <typename S, typename M>
struct Entry {
  const char* name;
  M S::*member;
};

template <typename S, typename M>
constexpr Entry<S, M> F(const char* name, M S::*member) {
  return {name, member};
}

// Unknown keys are reported and skipped; the members present are read.
template <typename S, typename... M>
bool Read(S& out, DataView v, FieldReader& r, const std::string& path, const char* kind,
          const std::tuple<Entry<S, M>...>& fields) {
  if (!v.IsObject()) {
    field_detail::WrongKind(r, path, kind, v);
    return false;
  }
  bool ok = true;
  v.ForEachMember([&](const std::string& key, DataView value) {
    const std::string at = path + "/" + key;
    const bool known = std::apply(
        [&](const auto&... e) {
          return ((key == e.name &&
                   (ok = FieldTraits<std::remove_cvref_t<decltype(out.*e.member)>>::Read(
                             out.*e.member, value, r, at) &&
                         ok,
                    true)) ||
                  ...);
        },
        fields);
    if (!known) {
      r.Warn(at, std::string("unknown key of ") + kind);
      ok = false;
    }
  });
  return ok;
}

template <typename S, typename... M>
void Write(const S& in, DataWriter out, const std::tuple<Entry<S, M>...>& fields) {
  out.EmptyObject();
  std::apply(
      [&](const auto&... e) {
        (FieldTraits<std::remove_cvref_t<decltype(in.*e.member)>>::Write(in.*e.member,
                                                                         out.Member(e.name)),
         ...);
      },
      fields);
}

}  // namespace member_table
