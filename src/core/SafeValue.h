#pragma once
// A counter of money or progress that memory scanners cannot find or change: the value is
// kept masked with a key of its own plus a check copy kept another way. It behaves as the
// plain type; if the two copies ever disagree, it warns and keeps the check copy.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace safe_value_detail {
uint64_t NextKey();
void ReportMismatch();
}  // namespace safe_value_detail

template <typename T>
class SafeValue {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8, "numbers and booleans only");

 public:
  SafeValue(T value = T{}) : key_(safe_value_detail::NextKey()) { Set(value); }
  SafeValue(const SafeValue& other) : key_(safe_value_detail::NextKey()) { Set(other.Get()); }
  SafeValue& operator=(const SafeValue& other) {
    Set(other.Get());
    return *this;
  }
  SafeValue& operator=(T value) {
    Set(value);
    return *this;
  }

  operator T() const { return Get(); }
  T Get() const;
  void Set(T value) {
    const uint64_t bits = ToBits(value);
    masked_ = bits ^ key_;
    check_ = Scramble(bits);
  }

  SafeValue& operator+=(T delta) { return *this = static_cast<T>(Get() + delta); }
  SafeValue& operator-=(T delta) { return *this = static_cast<T>(Get() - delta); }
  SafeValue& operator++() { return *this += T{1}; }
  SafeValue& operator--() { return *this -= T{1}; }
  T operator++(int) {
    const T old = Get();
    ++*this;
    return old;
  }
  T operator--(int) {
    const T old = Get();
    --*this;
    return old;
  }

  // For tests: change the masked copy the way a memory editor would.
  void TamperForTest(uint64_t xorBits) { masked_ ^= xorBits; }

 private:
  static uint64_t ToBits(T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
  }
  static T FromBits(uint64_t bits) {
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
  }
  uint64_t Scramble(uint64_t bits) const { return (bits + (key_ >> 7)) * 0x9E3779B97F4A7C15ull; }
  uint64_t Unscramble(uint64_t check) const {
    // 0x9E37...15 is odd, so it has an inverse modulo 2^64.
    return check * 0xF1DE83E19937733Dull - (key_ >> 7);
  }

  uint64_t key_;
  uint64_t masked_ = 0;
  uint64_t check_ = 0;
};

template <typename T>
T SafeValue<T>::Get() const {
  const uint64_t bits = masked_ ^ key_;
  const uint64_t checked = Unscramble(check_);
  if (bits != checked) {
    safe_value_detail::ReportMismatch();
    auto* self = const_cast<SafeValue*>(this);
    self->masked_ = checked ^ key_;
    return FromBits(checked);
  }
  return FromBits(bits);
}
