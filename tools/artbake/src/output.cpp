#include "output.h"

#include "quantize.h"

#include <png.h>
// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace artbake {

namespace {

// Root mean square error per channel (of 255) that a smaller palette may add: below what the eye
// tells apart in flat art and soft shading alike.
constexpr double kMaxPaletteError = 2.0;

// Straight (not premultiplied) RGBA from a Cairo ARGB32 surface.
std::vector<unsigned char> straight_rgba(cairo_surface_t* s) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = d + y * stride + x * 4; // B G R A in memory
            unsigned a = p[3];
            unsigned char* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                unsigned v = p[2 - c];
                o[c] = a ? static_cast<unsigned char>(std::min(255u, (v * 255 + a / 2) / a)) : 0;
            }
            o[3] = static_cast<unsigned char>(a);
        }
    return out;
}

// Gives fully transparent pixels near a shape the colour of its edge, so that filtering and
// mipmaps in the game do not pull dark fringes into the edges of pictures.
void bleed_edges(std::vector<unsigned char>& px, int w, int h, int steps) {
    std::vector<unsigned char> known(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < known.size(); ++i) known[i] = px[i * 4 + 3] > 0;
    for (int step = 0; step < steps; ++step) {
        std::vector<unsigned char> next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * w + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        size_t j = static_cast<size_t>(ny) * w + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += px[j * 4 + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<unsigned char>(sum[c] / n);
                next[i] = 1;
            }
        known.swap(next);
    }
}

bool opaque(const std::vector<unsigned char>& px) {
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return true;
}

struct PngJob {
    std::vector<unsigned char> rows; // packed palette indices, RGB or RGBA rows
    int w, h;
    bool rgb_only;
    const Palette* palette = nullptr;
};

void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

std::vector<unsigned char> encode_png(const PngJob& job, int filters, int strategy) {
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &bytes, append_bytes, nullptr);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    int type = job.palette    ? PNG_COLOR_TYPE_PALETTE
               : job.rgb_only ? PNG_COLOR_TYPE_RGB
                              : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, job.w, job.h, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    std::vector<png_color> plte;
    std::vector<png_byte> trns;
    if (job.palette) {
        for (const auto& c : job.palette->colours) {
            plte.push_back({c[0], c[1], c[2]});
            trns.push_back(c[3]);
        }
        png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
        while (!trns.empty() && trns.back() == 255) trns.pop_back();
        if (!trns.empty())
            png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    }
    png_write_info(png, info);
    size_t row_bytes = static_cast<size_t>(job.w) * (job.palette ? 1 : job.rgb_only ? 3 : 4);
    for (int y = 0; y < job.h; ++y)
        png_write_row(png, job.rows.data() + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void write_png_file(const std::string& path, const PngJob& job) {
    // Row filters help smooth pictures but can hurt flat palette art, and which of zlib's ways
    // of matching suits a picture depends on it: the smallest of a few tries is kept (the
    // pixels are the same in each). The row above alone suits the font's distance fields best
    // (2 % smaller than libpng's choice row by row).
    std::vector<unsigned char> best;
    for (int filters :
         {PNG_ALL_FILTERS, PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH}) {
        if (!job.palette && filters == PNG_FILTER_NONE) continue;
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE}) {
            std::vector<unsigned char> bytes = encode_png(job, filters, strategy);
            if (best.empty() || bytes.size() < best.size()) best.swap(bytes);
        }
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(best.data()), static_cast<std::streamsize>(best.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

void write_png_file(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
                    const Palette* palette) {
    PngJob job{{}, w, h, opaque(rgba), palette};
    if (palette) {
        job.rows = palette->indices;
    } else if (job.rgb_only) {
        job.rows.resize(rgba.size() / 4 * 3);
        for (size_t i = 0; i < rgba.size() / 4; ++i)
            for (int c = 0; c < 3; ++c) job.rows[i * 3 + c] = rgba[i * 4 + c];
    } else {
        job.rows = rgba;
    }
    write_png_file(path, job);
}

} // namespace

Output::Output(std::string root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
}

std::string Output::prepare(const std::string& path) const {
    std::filesystem::path full = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(full.parent_path());
    return full.string();
}

void Output::png(const std::string& name, cairo_surface_t* s, Grid grid, Colours colours) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    std::vector<unsigned char> px = straight_rgba(s);
    bleed_edges(px, w, h, 4);
    std::string path = name + ".png";
    if (colours == Colours::field) {
        // A distance field in evenly spaced levels of alpha, index for level: neighbouring
        // pixels differ by about the same index, which the row filters turn into runs (a
        // quarter smaller than the levels a quantizer picks). 64 levels over the font's field
        // of 16 pixels (8 each way) keep the outline where it was to an eighth of a pixel.
        constexpr int kTop = 63; // the highest index
        Palette p;
        for (int i = 0; i <= kTop; ++i)
            p.colours.push_back(
                {255, 255, 255, static_cast<unsigned char>((i * 510 + kTop) / (2 * kTop))});
        p.indices.resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < p.indices.size(); ++i)
            p.indices[i] = static_cast<unsigned char>((px[i * 4 + 3] * 2 * kTop + 255) / 510);
        write_png_file(prepare(path), px, w, h, &p);
    } else if (colours != Colours::full) {
        // The fewest colours that stay within kMaxPaletteError of the picture: the smaller
        // palettes' indices compress better.
        Palette p = quantize(px, 256);
        for (int n : {128, 96, 64, 48}) {
            Palette fewer = quantize(px, n);
            if (palette_error(px, fewer) > kMaxPaletteError) break;
            p = std::move(fewer);
        }
        write_png_file(prepare(path), px, w, h, &p);
    } else {
        write_png_file(prepare(path), px, w, h, nullptr);
    }
    entries_.push_back({path, w, h, grid});
}

void Output::jpeg(const std::string& name, cairo_surface_t* s, int quality) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    std::vector<unsigned char> px = straight_rgba(s);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = px[i * 4 + c];
    std::string path = name + ".jpg";
    // libjpeg with Huffman tables made for the picture: a fifth smaller than fixed tables at
    // the same quality (progressive scans would be larger still here, and slower to decode).
    // Colour at half resolution (4:2:0).
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * w * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::ofstream f(prepare(path), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::free(bytes);
    if (!f) throw std::runtime_error("cannot write " + path);
    entries_.push_back({path, w, h, {}});
}

void Output::text(const std::string& path, const std::string& contents) {
    std::ofstream f(prepare(path), std::ios::binary);
    f << contents;
    if (!f) throw std::runtime_error("cannot write " + path);
    data_files_.push_back(path);
}

std::vector<Output::Entry> Output::sorted_entries() const {
    std::vector<Entry> sorted = entries_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return sorted;
}

void Output::write_manifest() const {
    const std::vector<Entry> sorted = sorted_entries();
    std::string out = "# artbake pictures: path width height [grid cols rows cell_width "
                      "cell_height]\n";
    for (const Entry& e : sorted) {
        out += e.path + " " + std::to_string(e.w) + " " + std::to_string(e.h);
        if (e.grid.cols > 0)
            out += " grid " + std::to_string(e.grid.cols) + " " + std::to_string(e.grid.rows) +
                   " " + std::to_string(e.grid.cell_w) + " " + std::to_string(e.grid.cell_h);
        out += "\n";
    }
    std::vector<std::string> data = data_files_;
    std::sort(data.begin(), data.end());
    for (const std::string& d : data) out += "# data " + d + "\n";
    std::ofstream f(std::filesystem::path(root_) / "manifest.txt", std::ios::binary);
    f << out;
    if (!f) throw std::runtime_error("cannot write manifest.txt");
}

void Output::write_catalogue(const std::string& file) const {
    const std::vector<Entry> sorted = sorted_entries();
    std::string out =
        "// Written by tools/artbake (artbake <outdir> --catalogue <this file>): every picture "
        "the\n"
        "// baker draws, by path, with its file and size; atlases with their grid. Do not edit.\n"
        "#include \"content/art_catalogue.h\"\n\n"
        "namespace content {\n\n"
        "namespace {\n"
        "const BakedPicture kBaked[] = {\n";
    for (const Entry& e : sorted) {
        const std::string name = e.path.substr(0, e.path.rfind('.'));
        out += "    {\"" + name + "\", \"" + e.path + "\", " + std::to_string(e.w) + ", " +
               std::to_string(e.h) + ", {" + std::to_string(e.grid.cols) + ", " +
               std::to_string(e.grid.rows) + ", " + std::to_string(e.grid.cell_w) + ", " +
               std::to_string(e.grid.cell_h) + "}},\n";
    }
    out += "};\n"
           "} // namespace\n\n"
           "std::span<const BakedPicture> bakedPictures() {\n"
           "    return kBaked;\n"
           "}\n\n"
           "} // namespace content\n";
    std::ofstream f(file, std::ios::binary);
    f << out;
    if (!f) throw std::runtime_error("cannot write " + file);
}

} // namespace artbake
