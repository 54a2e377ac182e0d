#pragma once
// JSON helpers of the storage module. nlohmann::json throws; these never do, so no exception
// leaves the module. Numbers are checked against the C++ type they are read into.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

// Parses a whole file as a JSON object nested at most 64 levels deep. The error says where the
// text stops being valid.
bool ParseJsonObject(std::string_view text, Json& out, std::string& error);

// The JSON text of `doc`; false when it holds a string that is not UTF-8.
bool DumpJson(const Json& doc, int indent, std::string& out);

bool IsUtf8(const std::string& text);

// Floats are written as the shortest decimal that reads back as the same float (0.1, not
// 0.10000000149011612). Not-a-number and infinities have no JSON form: false.
bool FloatToJson(float value, Json& out);

bool JsonToInt32(const Json& value, int32_t& out);
bool JsonToInt64(const Json& value, int64_t& out);
bool JsonToFloat(const Json& value, float& out);
