// The groups of pictures the baker draws; each writes its files through Output.
#pragma once

#include "fonts.h"
#include "output.h"

namespace artbake {

void bake_faces(Output& out, const Fonts& fonts);
void bake_play_sets(Output& out, const Fonts& fonts); // backgrounds A to E and their panels
void bake_bonus(Output& out, const Fonts& fonts);
void bake_menu(Output& out, const Fonts& fonts);
void bake_level_list(Output& out, const Fonts& fonts);
void bake_effects(Output& out, const Fonts& fonts); // game over text and particles
void bake_font_atlas(Output& out, const Fonts& fonts);
void bake_icons(Output& out, const Fonts& fonts);

} // namespace artbake
