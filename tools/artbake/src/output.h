// Writes the baked pictures under the output folder and keeps the list for manifest.txt.
//
// manifest.txt, one picture a line, sorted by path, '#' starts a comment line:
//   <file path> <width> <height>
//   <file path> <width> <height> grid <columns> <rows> <cell width> <cell height>   (atlases)
// The file path is the logical name plus ".png" or ".jpg". Data files beside the pictures
// (the font metrics) are named on lines "# data <path>".
//
// The catalogue is the same list as C++ source for the game (content/art_catalogue.cpp), so
// that the headless build knows every picture and its size without reading a file.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace artbake {

// Full colour, or at most 256 colours in a palette (a third of the size for flat art), as few
// as look the same; `field`: a distance field, kept to at least 128 levels.
enum class Colours { full, palette, field };

struct Grid {
    int cols = 0, rows = 0, cell_w = 0, cell_h = 0;
};

class Output {
  public:
    explicit Output(std::string root);

    // `name` is the logical name, the file path without extension ("Faces/mahjong").
    void png(const std::string& name, cairo_surface_t* s, Grid grid = {},
             Colours colours = Colours::palette);
    // For opaque, photographic-looking pictures.
    void jpeg(const std::string& name, cairo_surface_t* s, int quality);
    void text(const std::string& path, const std::string& contents);
    void write_manifest() const;
    // Writes the catalogue source to `file` (any path; usually content/art_catalogue.cpp).
    void write_catalogue(const std::string& file) const;

    const std::string& root() const { return root_; }

  private:
    struct Entry {
        std::string path;
        int w, h;
        Grid grid;
    };
    std::string prepare(const std::string& path) const;
    std::vector<Entry> sorted_entries() const;
    std::string root_;
    std::vector<Entry> entries_;
    std::vector<std::string> data_files_;
};

} // namespace artbake
