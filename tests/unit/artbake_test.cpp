// The art baker, run as the build runs it: every picture of the game's catalogue is written,
// with the size the catalogue and the manifest give, the committed catalogue is what the baker
// writes now, the face atlases hold 34 distinct faces, the font metrics cover printable ASCII,
// and two runs give the same bytes.
//
// The test finds the baker through TS_ARTBAKE_EXE when the build defines it, else beside the
// test executable's build folder (tools/artbake/artbake); without it the test is skipped.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/art_catalogue.h"

namespace fs = std::filesystem;

namespace {

// Climbs from the folder of the running executable, trying tools/artbake/artbake in each. From
// /w/build/tests/unit/t it tries /w/build/tests/unit, then /w/build/tests, then /w/build. An empty
// path means not found, which the fixture turns into a skip.
fs::path find_artbake() {
#ifdef TS_ARTBAKE_EXE
    if (fs::exists(TS_ARTBAKE_EXE)) return TS_ARTBAKE_EXE;
#endif
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The parent of the root is the root itself, so without the root check the climb would never
    // end.
    for (fs::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        fs::path candidate = dir / "tools" / "artbake" / "artbake";
        if (fs::exists(candidate)) return candidate;
    }
    return {};
}

// Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened reads as an
// empty string.
std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// One manifest line without its path; grid is the untouched rest of the line, empty when nothing
// follows the height.
struct Listed {
    int w = 0, h = 0;
    std::string grid;
};

// The manifest, by logical name (the file path without extension).
std::map<std::string, std::pair<std::string, Listed>> read_manifest(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, Listed>> out;
    std::istringstream in(read_file(dir / "manifest.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string path;
        Listed l;
        ls >> path >> l.w >> l.h;
        // getline goes on right after the height, so the blank before the word stays: the grid
        // text begins with a space, and the test on it expects that.
        std::getline(ls, l.grid);
        // Only the last dot counts: Faces/mahjong.png is filed under Faces/mahjong. A name listed
        // twice keeps its later line.
        std::string name = path.substr(0, path.rfind('.'));
        out[name] = {path, l};
    }
    return out;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Rows run from the top with four bytes a pixel, alpha last. There is no range check, so x and
    // y must lie inside a decoded picture.
    unsigned char alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
    }
};

// Asks for four channels whatever the file holds, so alpha() works on opaque pictures too. A
// failed decode leaves rgba empty.
Image load(const fs::path& p) {
    Image img;
    int n = 0;
    unsigned char* d = stbi_load(p.c_str(), &img.w, &img.h, &n, 4);
    if (d) {
        img.rgba.assign(d, d + static_cast<size_t>(img.w) * img.h * 4);
        stbi_image_free(d);
    }
    return img;
}

class ArtbakeTest : public ::testing::Test {
  protected:
    // The bake the test run made once (ctest's artbake_bake, named by $TS_ARTBAKE_OUT), else
    // one of this process's own.
    static void SetUpTestSuite() {
        exe_ = find_artbake();
        if (exe_.empty()) return;
        scratch_ = fs::temp_directory_path() / ("artbake_test_" + std::to_string(getpid()));
        fs::remove_all(scratch_);
        if (const char* shared = std::getenv("TS_ARTBAKE_OUT")) {
            root_ = shared;
            status_ = fs::exists(out() / "manifest.txt") && fs::exists(catalogue()) ? 0 : -1;
            return;
        }
        root_ = scratch_;
        status_ = bake(out(), " --catalogue " + catalogue().string());
    }
    static int bake(const fs::path& dir, const std::string& more = "") {
        return std::system((exe_.string() + " " + dir.string() + more).c_str());
    }
    static fs::path catalogue() { return root_ / "art_catalogue.cpp"; }
    static void TearDownTestSuite() {
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    void SetUp() override {
        if (exe_.empty()) GTEST_SKIP() << "artbake is not built";
        ASSERT_EQ(status_, 0);
    }
    static fs::path out() { return root_ / "a"; }

    static inline fs::path exe_, root_, scratch_;
    static inline int status_ = -1;
};

TEST_F(ArtbakeTest, WritesEveryPictureWithTheListedSize) {
    auto manifest = read_manifest(out());
    EXPECT_EQ(manifest.size(), content::bakedPictures().size());
    for (const content::BakedPicture& a : content::bakedPictures()) {
        SCOPED_TRACE(a.path);
        auto it = manifest.find(a.path);
        ASSERT_NE(it, manifest.end());
        const auto& [file, listed] = it->second;
        EXPECT_EQ(file, a.file);
        EXPECT_EQ(listed.w, a.width);
        EXPECT_EQ(listed.h, a.height);
        int w = 0, h = 0, n = 0;
        // Reads the size from the picture's header without decoding it, so the catalogue, the
        // manifest and the file itself are all held to the same numbers.
        ASSERT_TRUE(stbi_info((out() / file).c_str(), &w, &h, &n));
        EXPECT_EQ(w, listed.w);
        EXPECT_EQ(h, listed.h);
        EXPECT_GE(w, 64);
        EXPECT_GE(h, 64);
        EXPECT_LE(w, 1280);
        EXPECT_LE(h, 1280);
    }
    for (const char* style : {"Faces/mahjong", "Faces/animal", "Faces/summer"})
        EXPECT_EQ(manifest[style].second.grid, " grid 6 6 128 148");
    // A name missing from the manifest gets a zero entry from the map here, so the check fails
    // rather than crashes.
    EXPECT_EQ(manifest["Icons/icon-192"].second.w, 192);
    EXPECT_EQ(manifest["Icons/icon-512"].second.w, 512);
}

#ifdef TS_SOURCE_DIR
// The game's catalogue is the baker's: after a change to the baker, write it again with
//   artbake <any folder> --catalogue content/art_catalogue.cpp
TEST_F(ArtbakeTest, TheCommittedCatalogueIsWhatTheBakerWrites) {
    // Compared inside EXPECT_TRUE so that a mismatch prints the advice below and not two whole
    // files.
    EXPECT_TRUE(read_file(catalogue()) ==
                read_file(fs::path(TS_SOURCE_DIR) / "content" / "art_catalogue.cpp"))
        << "content/art_catalogue.cpp is not what the baker writes now; run: artbake <folder> "
           "--catalogue content/art_catalogue.cpp";
}
#endif

// Mean difference per colour channel between two cells of an atlas.
double cell_difference(const Image& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < 148; ++y)
        for (int x = 0; x < 128; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i) {
                    // Cells count along rows of six: cell 8 is row 1, column 2, so its top left
                    // pixel is x 256, y 148.
                    size_t px = static_cast<size_t>((i / 6) * 148 + y) * img.w + (i % 6) * 128 + x;
                    return int(img.rgba[px * 4 + c]);
                };
                sum += std::abs(at(a) - at(b));
            }
    // Divides by the 56832 colour samples of a cell; alpha is left out.
    return sum / (128 * 148 * 3);
}

TEST_F(ArtbakeTest, FaceAtlasesHoldThirtyFourDistinctOpaqueFaces) {
    for (const char* style : {"mahjong", "animal", "summer"}) {
        SCOPED_TRACE(style);
        Image img = load(out() / "Faces" / (std::string(style) + ".png"));
        // Six cells of 128 by 148 each way. Asserted, because the pixel loops below index without
        // checks.
        ASSERT_EQ(img.w, 768);
        ASSERT_EQ(img.h, 888);
        for (int i = 0; i < 36; ++i) {
            int opaque = 0;
            for (int y = (i / 6) * 148; y < (i / 6 + 1) * 148; ++y)
                for (int x = (i % 6) * 128; x < (i % 6 + 1) * 128; ++x)
                    opaque += img.alpha(x, y) == 255;
            // Cells 0 to 33 must be opaque in every pixel, while the last two, 34 and 35, may not
            // hold one fully opaque pixel.
            EXPECT_EQ(opaque, i < 34 ? 128 * 148 : 0) << "cell " << i;
        }
        // The closest pair of faces (one and two of characters) differs by about 5 levels; the
        // same picture drawn twice by less than 0.1.
        for (int a = 0; a < 34; ++a)
            for (int b = a + 1; b < 34; ++b)
                EXPECT_GT(cell_difference(img, a, b), 2.0) << "faces " << a << " and " << b;
    }
}

TEST_F(ArtbakeTest, TransparentPicturesFadeToNothingAtTheirCorners) {
    for (const char* name :
         {"Bonus/pb_combox3.png", "Bonus/pb_excellent.png", "Effects/spark.png", "Effects/star.png",
          "Menu/PBS_SelectImg.png", "Text/text_gameover.png"}) {
        SCOPED_TRACE(name);
        Image img = load(out() / name);
        ASSERT_GT(img.w, 0);
        EXPECT_EQ(img.alpha(0, 0), 0);
        EXPECT_EQ(img.alpha(img.w - 1, img.h - 1), 0);
        int solid = 0;
        // Starts at the first alpha byte and steps a pixel at a time. The count keeps an entirely
        // clear picture from passing on its corners alone.
        for (size_t i = 3; i < img.rgba.size(); i += 4) solid += img.rgba[i] > 200;
        EXPECT_GT(solid, 50);
    }
    // The marker is a frame: open in the middle.
    Image marker = load(out() / "Menu/PBS_SelectImg.png");
    EXPECT_EQ(marker.alpha(marker.w / 2, marker.h / 2), 0);
}

TEST_F(ArtbakeTest, FontMetricsCoverPrintableAsciiAndMatchTheAtlas) {
    std::istringstream in(read_file(out() / "Fonts/ui.txt"));
    Image atlas = load(out() / "Fonts/ui.png");
    ASSERT_GT(atlas.w, 0);
    std::string line;
    int info = 0;
    std::set<int> chars;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind;
        // Blank lines fail the read and are passed over together with comments.
        if (!(ls >> kind) || kind[0] == '#') continue;
        if (kind == "info") {
            // The info line is read as name and number pairs in whatever order. A name that is
            // missing reads as 0, which fails the checks on size and range.
            std::map<std::string, double> v;
            std::string key;
            double val;
            while (ls >> key >> val) v[key] = val;
            EXPECT_EQ(v["width"], atlas.w);
            EXPECT_EQ(v["height"], atlas.h);
            EXPECT_GT(v["size"], 20);
            EXPECT_GT(v["range"], 0);
            EXPECT_GT(v["lineHeight"], v["ascent"]);
            ++info;
        } else if (kind == "char") {
            int cp, x, y, w, h, xo, yo;
            double adv;
            // A char line gives the code, the cell's x, y, width and height in the atlas, two
            // offsets and the advance.
            ASSERT_TRUE(ls >> cp >> x >> y >> w >> h >> xo >> yo >> adv) << line;
            chars.insert(cp);
            EXPECT_GT(adv, 0) << line;
            EXPECT_LE(x + w, atlas.w) << line;
            EXPECT_LE(y + h, atlas.h) << line;
            if (cp == 'H' || cp == 'O') {
                // Outside at the cell's corner, inside somewhere on a stroke.
                EXPECT_LT(atlas.alpha(x, y), 128) << line;
                // More than a tenth of the cell must be well inside the shape, so an empty or
                // nearly empty cell fails.
                int inside = 0;
                for (int yy = y; yy < y + h; ++yy)
                    for (int xx = x; xx < x + w; ++xx) inside += atlas.alpha(xx, yy) > 160;
                EXPECT_GT(inside, w * h / 10) << line;
            }
        } else {
            // Kerning lines are accepted without reading their values; a line of another kind
            // fails.
            EXPECT_EQ(kind, "kern") << line;
        }
    }
    EXPECT_EQ(info, 1);
    // Checked after the whole file is read, so the order of the char lines does not matter.
    for (int cp = 32; cp <= 126; ++cp) EXPECT_TRUE(chars.count(cp)) << cp;
}

// The other run is the build's own bake of the game's pictures where the build made one (the
// same baker, run apart), else one more bake.
TEST_F(ArtbakeTest, TwoRunsWriteTheSameBytes) {
    fs::path other = scratch_ / "b";
#ifdef TS_ASSETS_DIR
    if (fs::exists(fs::path(TS_ASSETS_DIR) / "manifest.txt")) other = TS_ASSETS_DIR;
#endif
    if (other == scratch_ / "b") {
        ASSERT_EQ(bake(other), 0);
    }
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out())) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), out());
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(other / rel));
        EXPECT_TRUE(read_file(e.path()) == read_file(other / rel));
        ++files;
    }
    EXPECT_GT(files, 40);
}

} // namespace
