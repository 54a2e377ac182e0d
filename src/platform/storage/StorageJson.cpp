#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/storage/StorageJson_internal.h"

namespace {

// Far deeper than any save or preference file; a document nested deeper is refused because
// copying or writing it recurses once per level and would run out of stack.
constexpr int kMaxJsonDepth = 64;

}  // namespace

bool ParseJsonObject(std::string_view text, Json& out, std::string& error) {
  try {
    bool tooDeep = false;
    out = Json::parse(text, [&tooDeep](int depth, Json::parse_event_t, Json&) {
      // Returning false discards values but does not stop the parser, so the flag stays set and
      // refuses all later events. It is tested before the object check, which would otherwise
      // blame the top-level type.
      tooDeep = tooDeep || depth > kMaxJsonDepth;
      return !tooDeep;
    });
    if (tooDeep) {
      out = Json();
      error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
  } catch (const Json::parse_error& e) {
    error = "not valid JSON (invalid at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const Json::exception& e) {
    error = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
  if (!out.is_object()) {
    error = std::string("top level is a JSON ") + out.type_name() + ", not an object";
    return false;
  }
  return true;
}

bool DumpJson(const Json& doc, int indent, std::string& out) {
  try {
    out = doc.dump(indent);
  } catch (const Json::exception&) {
    return false;
  }
  return true;
}

bool IsUtf8(const std::string& text) {
  std::string ignored;
  // The library validates UTF-8 when it writes a string, so a trial dump serves as the test.
  return DumpJson(Json(text), -1, ignored);
}

bool FloatToJson(float value, Json& out) {
  if (!std::isfinite(value)) return false;
  // The fewest significant digits that read back as the same float: 0.1f is kept as 0.1.
  double shortest = value;
  for (int digits = 1; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const double parsed = std::strtod(text, nullptr);
    if (static_cast<float>(parsed) == value) {
      shortest = parsed;
      break;
    }
  }
  out = shortest;
  return true;
}

bool JsonToInt32(const Json& value, int32_t& out) {
  int64_t wide = 0;
  if (!JsonToInt64(value, wide)) return false;
  // 3000000000 fits the 64-bit step but is refused here instead of wrapping to a negative number.
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(wide);
  return true;
}

bool JsonToInt64(const Json& value, int64_t& out) {
  // The unsigned case must come first because is_number_integer is also true for unsigned values,
  // and those above the int64_t maximum must be refused.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!value.is_number_integer()) return false;
  out = value.get<int64_t>();
  return true;
}

bool JsonToFloat(const Json& value, float& out) {
  // An integer such as 3 is refused. FloatToJson stores a double, which is written as 3.0 and so
  // reads back as a float.
  if (!value.is_number_float()) return false;
  const double d = value.get<double>();
  // Outside float's range the conversion is undefined; such a number cannot be ours.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
