#include "platform/ui/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <iomanip>

#include "platform/base/Debug.h"

struct FontAtlas::FreeType {
  FT_Library library = nullptr;
  FT_Face primary = nullptr;
  FT_Face fallback = nullptr;
  // The fallback has no bold style of its own: its strokes are thickened to the first font's.
  bool fallbackIsLight = false;

  ~FreeType() {
    // Faces belong to the library and must be closed before it. The null tests cover a load that
    // stopped partway.
    if (fallback != nullptr) FT_Done_Face(fallback);
    if (primary != nullptr) FT_Done_Face(primary);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

FT_Face OpenFace(FT_Library library, const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    Debug::LogWarning("UI: cannot open the font ", path);
    return nullptr;
  }
  // A width of 0 means the same as the height.
  FT_Set_Pixel_Sizes(face, 0, FontAtlas::kBaseSize);
  return face;
}

// Renders the glyph of `face` as a distance field. `viaBitmap` builds the field from a coverage
// bitmap instead of the outline: slower, but right for fonts whose strokes overlap (the CJK
// font), where the outline path leaves seams. `bolden` thickens the outline first, by the
// fallback's strengths; the pen then advances by the extra width.
bool RenderField(FT_Face face, FT_UInt index, bool viaBitmap, bool bolden) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (bolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Pos x = static_cast<FT_Pos>(FontAtlas::kFallbackBoldX * 64.0f);
    const FT_Pos y = static_cast<FT_Pos>(FontAtlas::kFallbackBoldY * 64.0f);
    if (FT_Outline_EmboldenXY(&slot->outline, x, y) == 0 && slot->advance.x != 0)
      slot->advance.x += x;
  }
  if (viaBitmap && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  return FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0;
}

}  // namespace

FontAtlas::FontAtlas(AtlasPage& page) : page_(page) {}

// Defined here, where FreeType is a complete type, as the unique_ptr needs to delete it.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& font, const std::string& fallback) {
  glyphs_.clear();
  ft_ = std::make_unique<FreeType>();
  if (FT_Init_FreeType(&ft_->library) != 0) {
    Debug::LogWarning("UI: FreeType does not start; no text will be drawn");
    ft_.reset();
    return false;
  }
  FT_Int spread = kSpread;
  FT_Property_Set(ft_->library, "sdf", "spread", &spread);
  FT_Property_Set(ft_->library, "bsdf", "spread", &spread);
  ft_->primary = OpenFace(ft_->library, font);
  ft_->fallback = OpenFace(ft_->library, fallback);
  ft_->fallbackIsLight =
      ft_->fallback != nullptr && (ft_->fallback->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  if (ft_->primary != nullptr) {
    const FT_Size_Metrics& m = ft_->primary->size->metrics;
    ascender_ = static_cast<float>(m.ascender) / 64.0f;
    descender_ = static_cast<float>(m.descender) / 64.0f;
  }
  return ft_->primary != nullptr;
}

bool FontAtlas::isLoaded() const {
  return ft_ != nullptr && ft_->primary != nullptr;
}

const Glyph& FontAtlas::GetGlyph(char32_t codepoint) {
  auto found = glyphs_.find(codepoint);
  if (found != glyphs_.end()) return found->second;
  // Missing characters are cached too, so their warning is not repeated on every lookup.
  return glyphs_.emplace(codepoint, Render(codepoint)).first->second;
}

Glyph FontAtlas::Render(char32_t codepoint) {
  Glyph g;
  if (ft_ == nullptr) {
    g.missing = true;
    return g;
  }
  FT_Face face = ft_->primary;
  FT_UInt index = face != nullptr ? FT_Get_Char_Index(face, codepoint) : 0;
  if (index == 0 && ft_->fallback != nullptr) {
    const FT_UInt other = FT_Get_Char_Index(ft_->fallback, codepoint);
    if (other != 0) {
      face = ft_->fallback;
      index = other;
    }
  }
  if (index == 0) {
    g.missing = true;
    Debug::LogWarning("UI: no font has the character U+", std::hex, std::uppercase, std::setw(4),
                      std::setfill('0'), static_cast<uint32_t>(codepoint));
  }
  const bool fallback = face == ft_->fallback;
  if (face == nullptr || !RenderField(face, index, fallback, fallback && ft_->fallbackIsLight))
    return g;

  const FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
  if (w == 0 || h == 0) return g;
  if (!page_.Allocate(w, h, g.x, g.y)) {
    // Full: start the glyphs over. Text laid out before now is rebuilt by its owners, who
    // watch the page's generation.
    Debug::Log("UI: the glyph atlas is full; clearing it");
    page_.ClearToSeal();
    glyphs_.clear();
    if (!page_.Allocate(w, h, g.x, g.y)) return g;
  }
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (int col = 0; col < w; ++col) {
      uint8_t* p = page_.PixelAt(g.x + col, g.y + row);
      p[0] = p[1] = p[2] = 255;
      p[3] = src[col];
    }
  }
  page_.MarkDirty(g.y, g.y + h);
  g.width = w;
  g.height = h;
  g.left = static_cast<float>(slot->bitmap_left);
  g.top = static_cast<float>(slot->bitmap_top);
  return g;
}
