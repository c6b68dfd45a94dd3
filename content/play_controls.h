// The small controls beyond the play screen's own: Undo, Restart, Pause and Sound in a row at
// the bottom between Home and Hint, where the board's fitted view never reaches; the pause
// cover with Go on; and on the menu, Continue (when a game was left unfinished) and Sound.
#pragma once

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace content {

// Canvas units of a small control's side: 44 CSS pixels or more at every screen shape.
inline constexpr float kSmallControl = 82.0f;

// On "MainGame", after the scene's own objects: the controls, the pause cover, and the
// components behind them (on "GameManager" and "Scripts").
void buildPlayControls(engine::Runtime& r);
// On "Menu", under its panel: Continue and Sound (placed by the menu's layout).
void buildMenuControls(engine::Runtime& r, engine::Object& panel);

// A small button with a label (or none) on a dark plate.
engine::Object& smallButton(engine::Runtime& r, const char* name, engine::Object* parent,
                            const char* label, float width, std::function<void()> onClick);

} // namespace content
