#pragma once
// Data values as field readers and writers see them: null, bool, integer, number, string,
// array or object. The tree behind them lives in .cpp files (reflect/DataJson.h bridges it), so
// a header that reads or writes fields names no parser.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

struct DataAccess;

// A read-only view of one value of a tree that outlives it. A default view, the view of a
// missing member, reads as null.
class DataView {
 public:
  DataView() = default;

  // False for a missing member or element, true for any value, null included.
  explicit operator bool() const { return node_ != nullptr; }

  bool IsNull() const;
  bool IsBool() const;
  // Integers, signed or not (an integer is also a number).
  bool IsInt() const;
  bool IsUnsigned() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  // Each reads a value of its kind; ask its kind first.
  bool Bool() const;
  int64_t Int() const;
  uint64_t Unsigned() const;
  double Number() const;
  float Float() const;
  const std::string& String() const;

  // Elements of an array, members of an object; 0 for the other kinds.
  size_t size() const;
  DataView operator[](size_t index) const;
  bool Has(std::string_view key) const;
  // The member `key` of an object, null when absent.
  DataView Member(std::string_view key) const;

  // Calls `visit(key, value)` for each member of an object, in the tree's order.
  template <typename F>
  void ForEachMember(F&& visit) const {
    EachMember(
        [](void* context, const std::string& key, DataView value) {
          (*static_cast<std::remove_reference_t<F>*>(context))(key, value);
        },
        &visit);
  }

  // The value as compact text, for messages.
  std::string Dump() const;
  // "null", "bool", "integer", "number", "string", "array of N", "object": for messages.
  std::string KindName() const;

 private:
  friend struct DataAccess;
  explicit DataView(const void* node) : node_(node) {}
  using MemberVisit = void (*)(void* context, const std::string& key, DataView value);
  void EachMember(MemberVisit visit, void* context) const;

  const void* node_ = nullptr;
};

// Writes one value of a tree. A writer from Element() is good until the next Element() of the
// same array; one from Member() as long as the object.
class DataWriter {
 public:
  void Null();
  void Bool(bool value);
  void Int(int64_t value);
  void Number(double value);
  void String(std::string_view value);
  // An array of numbers: [x, y, z].
  void Numbers(std::initializer_list<float> values);
  void EmptyArray();
  void EmptyObject();

  // Makes the value an array (if it is not one) and appends a null to write.
  DataWriter Element();
  // Makes the value an object (if it is not one); the member `key`, null until written.
  DataWriter Member(std::string_view key);

 private:
  friend struct DataAccess;
  explicit DataWriter(void* node) : node_(node) {}

  void* node_;
};

// An owned tree (one parsed file); empty, it reads as null.
class DataDocument {
 public:
  DataDocument();
  ~DataDocument();
  DataDocument(DataDocument&&) noexcept;
  DataDocument& operator=(DataDocument&&) noexcept;

  DataView view() const;

 private:
  friend struct DataAccess;
  struct Tree;
  std::unique_ptr<Tree> tree_;
};
