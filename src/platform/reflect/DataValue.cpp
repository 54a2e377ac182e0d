/*
 * Carries out the reads and writes of data values on nlohmann::json nodes, which the value types
 * hold only as untyped pointers. Reads turn a view back into its node, and a default view lands on
 * a shared null, so kind tests, sizes and lookups work on missing values too. Writers change their
 * node in place and hand out writers to children, while the document owns the tree both point
 * into.
 */
#include "platform/reflect/DataValue.h"

#include "platform/reflect/DataJson.h"

using Json = nlohmann::json;

namespace {

const Json& Node(DataView v) {
  return JsonOf(v);
}

// A writer has no null fallback like the view's: its pointer must lead to a live, mutable node.
Json& Node(void* node) {
  return *static_cast<Json*>(node);
}

}  // namespace

bool DataView::IsNull() const {
  return Node(*this).is_null();
}
bool DataView::IsBool() const {
  return Node(*this).is_boolean();
}
bool DataView::IsInt() const {
  return Node(*this).is_number_integer();
}
bool DataView::IsUnsigned() const {
  return Node(*this).is_number_unsigned();
}
bool DataView::IsNumber() const {
  return Node(*this).is_number();
}
bool DataView::IsString() const {
  return Node(*this).is_string();
}
bool DataView::IsArray() const {
  return Node(*this).is_array();
}
bool DataView::IsObject() const {
  return Node(*this).is_object();
}

bool DataView::Bool() const {
  return Node(*this).get<bool>();
}
int64_t DataView::Int() const {
  // An unsigned value above the int64_t maximum wraps here, 2^63 to -2^63, so callers that care
  // compare Unsigned() first.
  return Node(*this).get<int64_t>();
}
uint64_t DataView::Unsigned() const {
  return Node(*this).get<uint64_t>();
}
double DataView::Number() const {
  return Node(*this).get<double>();
}
float DataView::Float() const {
  return Node(*this).get<float>();
}
const std::string& DataView::String() const {
  // The reference points into the tree, so it lasts only while that node stays unchanged. A node
  // of another kind makes get_ref throw.
  return Node(*this).get_ref<const std::string&>();
}

size_t DataView::size() const {
  const Json& node = Node(*this);
  // The library counts a scalar as size 1, hence the test of the kind.
  return node.is_array() || node.is_object() ? node.size() : 0;
}

DataView DataView::operator[](size_t index) const {
  const Json& node = Node(*this);
  // The library does not check an index on a const array, so the bounds are tested first.
  return node.is_array() && index < node.size() ? ViewOf(node[index]) : DataView();
}

bool DataView::Has(std::string_view key) const {
  const Json& node = Node(*this);
  return node.is_object() && node.find(key) != node.end();
}

DataView DataView::Member(std::string_view key) const {
  const Json& node = Node(*this);
  if (!node.is_object()) return DataView();
  // A lookup with find, since operator[] on a const object must not be given an absent key.
  const auto found = node.find(key);
  return found != node.end() ? ViewOf(*found) : DataView();
}

void DataView::EachMember(MemberVisit visit, void* context) const {
  const Json& node = Node(*this);
  if (!node.is_object()) return;
  for (auto it = node.begin(); it != node.end(); ++it)
    visit(context, it.key(), ViewOf(it.value()));
}

std::string DataView::Dump() const {
  return Node(*this).dump();
}

std::string DataView::KindName() const {
  const Json& node = Node(*this);
  switch (node.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer";
    case Json::value_t::number_float:
      return "number";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array of " + std::to_string(node.size());
    case Json::value_t::object:
      return "object";
    default:
      return "binary";
  }
}

void DataWriter::Null() {
  Node(node_) = nullptr;
}
void DataWriter::Bool(bool value) {
  Node(node_) = value;
}
void DataWriter::Int(int64_t value) {
  Node(node_) = value;
}
void DataWriter::Number(double value) {
  // NaN and infinity are stored as they are, but the library's dump prints them as null.
  Node(node_) = value;
}
void DataWriter::String(std::string_view value) {
  Node(node_) = value;
}

void DataWriter::Numbers(std::initializer_list<float> values) {
  Json& node = Node(node_);
  node = Json::array();
  for (float v : values)
    node.push_back(v);
}

void DataWriter::EmptyArray() {
  Node(node_) = Json::array();
}
void DataWriter::EmptyObject() {
  Node(node_) = Json::object();
}

DataWriter DataWriter::Element() {
  Json& node = Node(node_);
  // A value of another kind is dropped here, while an existing array keeps its elements.
  if (!node.is_array()) node = Json::array();
  node.push_back(nullptr);
  return WriterTo(node.back());
}

DataWriter DataWriter::Member(std::string_view key) {
  Json& node = Node(node_);
  if (!node.is_object()) node = Json::object();
  // Inserts a null when the key is absent; an existing member keeps its value until written.
  return WriterTo(node[std::string(key)]);
}

// Defaulted here, not in the header, because unique_ptr needs the complete Tree to destroy it.
DataDocument::DataDocument() = default;
DataDocument::~DataDocument() = default;
DataDocument::DataDocument(DataDocument&&) noexcept = default;
DataDocument& DataDocument::operator=(DataDocument&&) noexcept = default;

DataView DataDocument::view() const {
  // The view points into the heap-allocated tree, so it stays good when the document is moved.
  return tree_ != nullptr ? ViewOf(tree_->json) : DataView();
}
