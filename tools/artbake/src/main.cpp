// artbake <outdir> [--catalogue <file.cpp>]: draws every picture of the game from the installed
// fonts and writes them, with manifest.txt, under <outdir>; with --catalogue also the list of
// pictures as C++ source for the game (content/art_catalogue.cpp). The output depends only on
// the fonts and this program.
#include "bake.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    const bool catalogue = argc == 4 && std::string_view(argv[2]) == "--catalogue";
    if (argc != 2 && !catalogue) {
        std::fprintf(stderr, "usage: artbake <outdir> [--catalogue <file.cpp>]\n");
        return 2;
    }
    try {
        artbake::Fonts fonts;
        artbake::Output out(argv[1]);
        artbake::bake_faces(out, fonts);
        artbake::bake_play_sets(out, fonts);
        artbake::bake_bonus(out, fonts);
        artbake::bake_menu(out, fonts);
        artbake::bake_level_list(out, fonts);
        artbake::bake_font_atlas(out, fonts);
        artbake::bake_effects(out, fonts);
        artbake::bake_icons(out, fonts);
        out.write_manifest();
        if (catalogue) out.write_catalogue(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artbake: %s\n", e.what());
        return 1;
    }
    return 0;
}
