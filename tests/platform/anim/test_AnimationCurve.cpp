// AnimationCurve: Hermite evaluation, clamping, steps, key insertion, and reading and writing
// the curve as a reflected field.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/reflect/DataJson.h"

namespace {

using Json = nlohmann::json;

// Checks curves against values worked out by hand, then the upkeep of the key list, then the JSON
// form read and written through FieldTraits. An infinite tangent marks a step, which holds the
// earlier key's value until the next key's time. Reading is tested with a reader that gathers
// warnings, so both the keys kept and the complaints about the rest can be compared.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EvaluatesLinearHermiteStepAndClampsOutsideTheKeys) {
  // The slope is 10 over 2 time units, so time 1.5 gives 10 + 0.5 * 5 = 12.5.
  const AnimationCurve linear = AnimationCurve::Linear(1, 10, 3, 20);
  // Flat tangents: the smoothstep shape 3s^2 - 2s^3.
  const AnimationCurve eased({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // Value 0 at both ends, slope 2 leaving the first key: h10(s) * dt * 2.
  const AnimationCurve bump({{0, 0, 0, 2}, {2, 0, 0, 0}});
  // Only the first segment is a step. The second has flat tangents from 1 to 5, so half way, at
  // 1.5, it gives 1 + 4 * 0.5 = 3.
  const AnimationCurve step({{0, 0, 0, kInf}, {1, 1, kInf, 0}, {2, 5, 0, 0}});
  const struct {
    const char* name;
    // A reference, so the curves above must outlive the table.
    const AnimationCurve& curve;
    float t;
    float expected;
  } cases[] = {
      {"linear start", linear, 1, 10},
      {"linear middle", linear, 2, 15},
      {"linear quarter", linear, 1.5f, 12.5f},
      {"linear before", linear, -4, 10},
      {"linear after", linear, 9, 20},
      {"eased quarter", eased, 0.25f, 0.15625f},
      {"eased half", eased, 0.5f, 0.5f},
      {"bump half", bump, 1, (0.125f) * 2 * 2},
      {"bump quarter", bump, 0.5f, (0.25f * 0.75f * 0.75f) * 2 * 2},
      {"step holds", step, 0.99f, 0},
      {"step at key", step, 1, 1},
      {"after step smooth", step, 1.5f, 3},
      {"end", step, 2, 5},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;

  // With no keys the value is 0; a single key gives its value at any time, even before its own.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
  EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(-1), 7.0f);
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.5f), 4.0f);
  // NaN compares false with every number, so a key search needs a defined result for it: here the
  // first key's value.
  EXPECT_EQ(linear.Evaluate(std::nanf("")), 10.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesADuplicateTime) {
  // AddKey returns the index where the key landed, or -1 when its time is taken. Time 0 goes in
  // front of time 2 and so also gets index 0; time 1 then lands between them at 1.
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(2, 20), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(Keyframe{1, 10, 10, 10}), 1);
  EXPECT_EQ(c.AddKey(1, 99), -1);
  ASSERT_EQ(c.length(), 3);
  // The refused key did not overwrite the value 10 already at time 1.
  EXPECT_EQ(c.keys()[1].value, 10.0f);
  EXPECT_EQ(c.endTime(), 2.0f);
  c.RemoveKey(0);
  EXPECT_EQ(c.keys().front().time, 1.0f);

  // Keys given out of order are sorted; a second key at a time is dropped.
  const AnimationCurve sorted({{3, 3, 0, 0}, {1, 1, 0, 0}, {3, 9, 0, 0}});
  ASSERT_EQ(sorted.length(), 2);
  // Of the two keys at time 3, the one given first stays.
  EXPECT_EQ(sorted.keys()[1].value, 3.0f);
}

// Records warnings as "path: message" and ignores references and assets, which the curve data here
// does not contain.
class CollectingReader final : public FieldReader {
 public:
  void Warn(std::string_view path, std::string_view message) override {
    warnings.push_back(std::string(path) + ": " + std::string(message));
  }
  void DeferRef(std::string, std::string, RefAssign) override {}
  std::shared_ptr<Asset> LoadAsset(std::type_index, const std::string&, std::string_view) override {
    return nullptr;
  }
  std::vector<std::string> warnings;
};

TEST(AnimationCurve, ReadsKeysAsAFieldWithLinearDefaultTangentsAndSteps) {
  CollectingReader r;
  AnimationCurve c;
  // A key is time, value and optionally in and out tangents. Infinity is spelled as a string
  // because JSON has no number for it.
  ASSERT_TRUE(FieldTraits<AnimationCurve>::Read(
      c, ViewOf(Json::parse(R"([[0, 0], [1, 2], [2, 2, 0, "inf"], [3, 4, "-inf", 0]])")), r,
      "/curve"));
  EXPECT_TRUE(r.warnings.empty());
  // Keys without tangents join in straight lines.
  EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.75f), 1.5f, 1e-5f);
  // The second key gave no tangents, so each side takes the slope to its neighbour: (2 - 0) / 1 =
  // 2 coming in, (2 - 2) / 1 = 0 going out.
  EXPECT_EQ(c.keys()[1].inTangent, 2.0f);
  EXPECT_EQ(c.keys()[1].outTangent, 0.0f);
  // The step between the last two keys.
  EXPECT_EQ(c.Evaluate(2.9f), 2.0f);
  EXPECT_EQ(c.Evaluate(3.0f), 4.0f);

  // Written form reads back to the same curve.
  Json written;
  FieldTraits<AnimationCurve>::Write(c, WriterTo(written));
  AnimationCurve back;
  ASSERT_TRUE(FieldTraits<AnimationCurve>::Read(back, ViewOf(written), r, ""));
  EXPECT_EQ(back, c);
}

TEST(AnimationCurve, BadKeysAreReportedWithTheirPathAndLeftOut) {
  CollectingReader r;
  AnimationCurve c;
  // Read returns false if any key is bad, yet still keeps the good ones, here those at times 0 and
  // 4.
  EXPECT_FALSE(FieldTraits<AnimationCurve>::Read(
      c, ViewOf(Json::parse(R"([[0, 1], [1], "x", [2, 3, "up", 0], [0, 2], [4, 5]])")), r, "/k"));
  // The number in each path is the position in the input, not among the kept keys. Entry 4 repeats
  // time 0, which is not later than the last kept key.
  const std::vector<std::string> expected = {
      "/k/1: expected a key",
      "/k/2: expected a key",
      "/k/3: expected a key",
      "/k/4: key times must increase",
  };
  ASSERT_EQ(r.warnings.size(), expected.size());
  // rfind from position 0 can match only at the start, so a warning may carry more detail after
  // the expected text.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(r.warnings[i].rfind(expected[i], 0), 0u) << r.warnings[i];
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[1].time, 4.0f);

  r.warnings.clear();
  // A value that is not a list at all gives one warning for the whole field, at its own path.
  EXPECT_FALSE(FieldTraits<AnimationCurve>::Read(c, ViewOf(Json(3)), r, "/k"));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("expected a curve"), std::string::npos);
}

}  // namespace
