// The interface in the player's language: texts by key from the table in text_table.h.
#pragma once

#include <string_view>

namespace game {

// The interface speaks Chinese: the start-up object folded the system language to "Chinese"
// (or, in a run that starts in another scene, the system language folds to it).
bool ChineseInterface();

// The text of `key` in the player's language. An unknown key reads as itself.
const char* Tr(const char* key);

} // namespace game
