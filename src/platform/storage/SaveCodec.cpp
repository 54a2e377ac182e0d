/*
 * Turns save values into JSON and back, with one overload pair per type. Encoders return a reason
 * on failure, decoders only false. Vectors and grids are decoded into a local and moved to `out`
 * once complete, so a bad element leaves the caller's value untouched. Both directions check a
 * grid's shape with GridProblem, so one that does not fit its values is neither written nor
 * accepted.
 */
#include "platform/storage/SaveCodec_internal.h"

namespace {

// Empty when the shape fits: 2 x 3 needs 6 values, and 0 x 5 needs none. The product is taken in
// 64 bits because 65536 x 65536 does not fit in 32.
std::string GridProblem(int rows, int cols, size_t count) {
  if (rows < 0 || cols < 0 ||
      static_cast<int64_t>(rows) * static_cast<int64_t>(cols) != static_cast<int64_t>(count)) {
    return "grid of " + std::to_string(rows) + " x " + std::to_string(cols) + " holds " +
           std::to_string(count) + " values";
  }
  return {};
}

Json GridJson(int rows, int cols, Json values) {
  return Json{{"rows", rows}, {"cols", cols}, {"values", std::move(values)}};
}

// Reads rows and cols and hands back the values array once its size matches them.
const Json* GridValues(const Json& in, int& rows, int& cols) {
  if (!in.is_object()) return nullptr;
  const auto r = in.find("rows");
  const auto c = in.find("cols");
  const auto v = in.find("values");
  if (r == in.end() || c == in.end() || v == in.end() || !v->is_array()) return nullptr;
  // May set `rows` and `cols` even when the result is null, so callers pass fields of a local
  // grid. The returned pointer leads into `in`.
  if (!JsonToInt32(*r, rows) || !JsonToInt32(*c, cols)) return nullptr;
  if (!GridProblem(rows, cols, v->size()).empty()) return nullptr;
  return &*v;
}

bool DecodeInts(const Json& in, std::vector<int>& out) {
  if (!in.is_array()) return false;
  std::vector<int> values;
  values.reserve(in.size());
  for (const Json& item : in) {
    int32_t value = 0;
    // One item that is not a 32-bit integer rejects the whole array.
    if (!JsonToInt32(item, value)) return false;
    values.push_back(value);
  }
  out = std::move(values);
  return true;
}

}  // namespace

std::string EncodeValue(int value, Json& out) {
  out = value;
  return {};
}

std::string EncodeValue(int64_t value, Json& out) {
  out = value;
  return {};
}

std::string EncodeValue(float value, Json& out) {
  return FloatToJson(value, out) ? std::string() : "a float that is not finite cannot be saved";
}

std::string EncodeValue(bool value, Json& out) {
  out = value;
  return {};
}

std::string EncodeValue(const std::string& value, Json& out) {
  if (!IsUtf8(value)) return "text that is not UTF-8 cannot be saved";
  out = value;
  return {};
}

std::string EncodeValue(const std::vector<int>& value, Json& out) {
  out = value;
  return {};
}

std::string EncodeValue(const IntGrid& value, Json& out) {
  std::string problem = GridProblem(value.rows, value.cols, value.values.size());
  // `out` is written only when the shape fits.
  if (problem.empty()) out = GridJson(value.rows, value.cols, value.values);
  return problem;
}

std::string EncodeValue(const BoolGrid& value, Json& out) {
  std::string problem = GridProblem(value.rows, value.cols, value.values.size());
  if (!problem.empty()) return problem;
  Json flags = Json::array();
  for (uint8_t flag : value.values)
    flags.push_back(flag != 0);
  out = GridJson(value.rows, value.cols, std::move(flags));
  return {};
}

bool DecodeValue(const Json& in, int& out) {
  return JsonToInt32(in, out);
}

bool DecodeValue(const Json& in, int64_t& out) {
  return JsonToInt64(in, out);
}

bool DecodeValue(const Json& in, float& out) {
  return JsonToFloat(in, out);
}

bool DecodeValue(const Json& in, bool& out) {
  // Only a JSON boolean passes; the numbers 0 and 1 are rejected.
  if (!in.is_boolean()) return false;
  out = in.get<bool>();
  return true;
}

bool DecodeValue(const Json& in, std::string& out) {
  if (!in.is_string()) return false;
  out = in.get<std::string>();
  return true;
}

bool DecodeValue(const Json& in, std::vector<int>& out) {
  return DecodeInts(in, out);
}

bool DecodeValue(const Json& in, IntGrid& out) {
  IntGrid grid;
  const Json* values = GridValues(in, grid.rows, grid.cols);
  if (values == nullptr || !DecodeInts(*values, grid.values)) return false;
  out = std::move(grid);
  return true;
}

bool DecodeValue(const Json& in, BoolGrid& out) {
  BoolGrid grid;
  const Json* values = GridValues(in, grid.rows, grid.cols);
  if (values == nullptr) return false;
  grid.values.reserve(values->size());
  for (const Json& item : *values) {
    if (!item.is_boolean()) return false;
    grid.values.push_back(item.get<bool>() ? 1 : 0);
  }
  out = std::move(grid);
  return true;
}
