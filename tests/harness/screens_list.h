// The list of the game's screens and the folders of their controls (tests/screens/screens.json),
// walked by the layout and language tests here and by the browser's screens suite, and the
// controls a screen shows as the browser's test query lists them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace testing_harness {

struct ListedScreen {
    std::string name;                  // "menu", "play", ...
    std::string scene;                 // the scene it shows in
    bool banner = false;               // the banner shows with it
    std::vector<std::string> controls; // the folders its controls are under, {lang} filled in
    std::vector<std::string> beneath;  // the folders of the screen that a dialog covers
};

// The screens in walk order, the folders' {lang} as `lang` ("en" or "zh"). A list that cannot
// be read is a test failure (and no screen).
std::vector<ListedScreen> listedScreens(const std::string& lang = "en");

// A control that takes presses: an enabled, interactable button or scrollbar on a canvas.
struct ShownControl {
    std::string path; // from the top object, as the browser's query gives it
    engine::Vec4 rect;
};
std::vector<ShownControl> shownControls(engine::Runtime& rt);

// The shown controls under the screen's own folders (not those beneath).
std::vector<ShownControl> listedControls(const ListedScreen& screen, engine::Runtime& rt);
// What the list misses or gets wrong on the screen as it stands: each shown control under none
// of its folders (its own or beneath), and each folder with no shown control. Empty when the
// list fits.
std::vector<std::string> listProblems(const ListedScreen& screen, engine::Runtime& rt);

} // namespace testing_harness
