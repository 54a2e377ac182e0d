#pragma once
// How each save value type is written into a save file: a type tag and a JSON value. The tag is
// stored beside the value so that reading a key as another type is caught, not guessed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/SaveValues.h"
#include "platform/storage/StorageJson_internal.h"

template <SaveValue T>
constexpr const char* kSaveType = nullptr;
template <>
inline constexpr const char* kSaveType<int> = "int";
template <>
inline constexpr const char* kSaveType<int64_t> = "long";
template <>
inline constexpr const char* kSaveType<float> = "float";
template <>
inline constexpr const char* kSaveType<bool> = "bool";
template <>
inline constexpr const char* kSaveType<std::string> = "string";
template <>
inline constexpr const char* kSaveType<std::vector<int>> = "int[]";
template <>
inline constexpr const char* kSaveType<IntGrid> = "int[,]";
template <>
inline constexpr const char* kSaveType<BoolGrid> = "bool[,]";

// Each returns why the value cannot be written, or empty with `out` set.
std::string EncodeValue(int value, Json& out);
std::string EncodeValue(int64_t value, Json& out);
std::string EncodeValue(float value, Json& out);
std::string EncodeValue(bool value, Json& out);
std::string EncodeValue(const std::string& value, Json& out);
std::string EncodeValue(const std::vector<int>& value, Json& out);
std::string EncodeValue(const IntGrid& value, Json& out);
std::string EncodeValue(const BoolGrid& value, Json& out);

// Each is false when `in` is not a well-formed value of the type.
bool DecodeValue(const Json& in, int& out);
bool DecodeValue(const Json& in, int64_t& out);
bool DecodeValue(const Json& in, float& out);
bool DecodeValue(const Json& in, bool& out);
bool DecodeValue(const Json& in, std::string& out);
bool DecodeValue(const Json& in, std::vector<int>& out);
bool DecodeValue(const Json& in, IntGrid& out);
bool DecodeValue(const Json& in, BoolGrid& out);
