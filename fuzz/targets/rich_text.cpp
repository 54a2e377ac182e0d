// Rich-text markup from translations and level texts: runs must stay inside the source, cover
// its drawable bytes in order, and the plain parse must split only at line breaks.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TextRun> runs;
  RichText::Parse(text, runs);
  uint32_t end = 0;
  for (const TextRun& run : runs) {
    if (run.start < end || run.start > text.size() || run.length > text.size() - run.start)
      std::abort();
    if (run.kind == TextRun::Kind::Sprite && run.sprite < 0) std::abort();
    end = run.start + run.length;
  }
  RichText::ParsePlain(text, runs);
  for (const TextRun& run : runs) {
    if (run.start > text.size() || run.length > text.size() - run.start) std::abort();
    if (run.kind == TextRun::Kind::Text &&
        run.In(text).find_first_of("\r\n") != std::string_view::npos)
      std::abort();
  }
  Color color;
  RichText::ParseHexColor(text, color);
  RichText::ColorByName(text, color);
  return 0;
}
