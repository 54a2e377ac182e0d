/*
 * Registers the text component with its enums and fields, and turns its string into runs on
 * demand, keeping the result until the string or the rich-text switch changes.
 */
#include "platform/ui/Text.h"

PT_REGISTER_COMPONENT(Text, Graphic);

[[maybe_unused]] static const bool kTextEnumNames = [] {
  // Numbered by row * 3 + column, so MiddleRight is 1 * 3 + 2 = 5.
  TypeRegistry::RegisterEnum<TextAnchor>({{"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
  TypeRegistry::RegisterEnum<Text::HorizontalWrapMode>({{"Wrap", 0}, {"Overflow", 1}});
  TypeRegistry::RegisterEnum<Text::VerticalWrapMode>({{"Truncate", 0}, {"Overflow", 1}});
  return true;
}();

void Text::Reflect(TypeInfo<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("bestFit", &Text::bestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("outlineColor", &Text::outlineColor)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset);
}

// Returns a reference to the cached list, whose contents are replaced by the first call after a
// change, so callers should not hold on to its elements.
const std::vector<TextRun>& Text::runs() const {
  // Compares with the copy from the last parse, so `text` can be assigned directly with no notice.
  // parsed_ forces the first parse, even for an empty string.
  if (!parsed_ || parsedRich_ != richText || parsedText_ != text) {
    parsedText_ = text;
    parsedRich_ = richText;
    parsed_ = true;
    if (richText)
      RichText::Parse(parsedText_, runs_);
    else
      RichText::ParsePlain(parsedText_, runs_);
  }
  return runs_;
}
