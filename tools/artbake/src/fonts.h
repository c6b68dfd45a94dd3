// The installed fonts and text drawing: fallback chains of FreeType faces drawn through Cairo,
// and colour emoji from the bitmap strike of Noto Color Emoji.
#pragma once

#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace artbake {

std::u32string utf8_to_u32(const std::string& s);

struct Face {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
};

// A list of faces; each character is drawn with the first face that has it.
struct Font {
    std::vector<const Face*> faces;
};

struct TextBox {
    double width = 0;  // advance width of the line
    double ascent = 0; // of the first face, at this size
    double descent = 0;
    double ink_x = 0, ink_y = 0, ink_w = 0, ink_h = 0; // ink bounds relative to the origin
};

class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    Font latin_bold() const { return {{&dejavu_bold_, &cjk_sans_sc_bold_}}; }
    Font latin() const { return {{&dejavu_, &cjk_sans_sc_}}; }
    Font cjk_bold() const { return {{&cjk_sans_sc_bold_, &dejavu_bold_}}; }
    Font cjk() const { return {{&cjk_sans_sc_, &dejavu_}}; }
    // Traditional forms for the characters on mahjong tiles.
    Font tile_serif() const { return {{&cjk_serif_tc_bold_}}; }
    Font tile_sans() const { return {{&cjk_sans_tc_bold_}}; }

    FT_Library library() const { return lib_; }
    const char* dejavu_bold_path() const;
    // The collection of Noto Sans CJK Bold and the index of its simplified Chinese face.
    const char* cjk_bold_path() const;
    int cjk_simplified_index() const;

    bool has_emoji(char32_t cp) const;
    // Draws one emoji so that its ink fits a box of `size` × `size` centred on (cx, cy).
    void draw_emoji(cairo_t* cr, char32_t cp, double cx, double cy, double size) const;

  private:
    Face load(const char* path, int index);
    FT_Library lib_ = nullptr;
    Face dejavu_bold_, dejavu_, cjk_sans_sc_bold_, cjk_sans_sc_, cjk_sans_tc_bold_,
        cjk_serif_tc_bold_;
    FT_Face emoji_ = nullptr;
    std::vector<Face*> owned_;
};

// Adds the outline of one line of text to the current path, with its baseline starting at
// (x, y). Returns its measures.
TextBox text_path(cairo_t* cr, const Font& font, double size, const std::string& text, double x,
                  double y);
TextBox measure(cairo_t* cr, const Font& font, double size, const std::string& text);

enum class Align { left, centre, right };
// Centre the ink of the text itself, or of a capital letter (so that descenders hang below).
enum class Vertical { ink, caps };

// Adds the path of a line aligned on x and centred vertically on cy.
TextBox text_path_centred(cairo_t* cr, const Font& font, double size, const std::string& text,
                          double x, double cy, Align align = Align::centre,
                          Vertical vertical = Vertical::ink);

// Breaks a paragraph into lines no wider than `width`: between words for Latin text and
// between characters for Chinese, keeping punctuation with the character before it.
std::vector<std::string> wrap(cairo_t* cr, const Font& font, double size, const std::string& text,
                              double width);

// Festive text: shadow, thick outline, gradient fill and a light inner rim.
struct TextStyle {
    Rgb top, bottom;          // fill gradient
    Rgb outline;              // outer stroke
    double outline_width = 0; // in pixels, 0 for none
    Rgb rim{1, 1, 1};         // thin stroke just inside the outline
    double rim_width = 0;
    double shadow_alpha = 0; // drop shadow below the text
    double shadow_offset = 0;
    int shadow_blur = 0;
};

// Draws a line of styled text centred on (cx, cy); capitals are centred, descenders hang.
void fancy_text(cairo_t* cr, int canvas_w, int canvas_h, const Font& font, double size,
                const std::string& text, double cx, double cy, const TextStyle& style);

// The largest size ≤ `size` at which `text` fits within `max_width`.
double fit_size(cairo_t* cr, const Font& font, double size, const std::string& text,
                double max_width);

} // namespace artbake
