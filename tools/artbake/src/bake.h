// The groups of pictures the baker draws; each writes its files through Output.
#pragma once

#include "fonts.h"
#include "output.h"

#include <string>

namespace artbake {

// The languages that pictures with words are drawn in: English under the picture's own name,
// Chinese under the name with "_zh" (the game shows that one when it speaks Chinese).
struct Language {
    bool chinese;
    std::string name(const std::string& base) const { return chinese ? base + "_zh" : base; }
    Font bold(const Fonts& fonts) const { return chinese ? fonts.cjk_bold() : fonts.latin_bold(); }
    const char* pick(const char* english, const char* chinese_words) const {
        return chinese ? chinese_words : english;
    }
};
inline constexpr Language kLanguages[] = {{false}, {true}};

void bake_faces(Output& out, const Fonts& fonts);
void bake_play_sets(Output& out, const Fonts& fonts); // backgrounds A to E and their panels
void bake_bonus(Output& out, const Fonts& fonts);
void bake_menu(Output& out, const Fonts& fonts);
void bake_level_list(Output& out, const Fonts& fonts);
void bake_effects(Output& out, const Fonts& fonts); // game over text and particles
void bake_font_atlas(Output& out, const Fonts& fonts);
void bake_icons(Output& out, const Fonts& fonts);

} // namespace artbake
