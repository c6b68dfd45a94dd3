/*
 * Finds a key's wording by a linear search of the table, deciding the language afresh on each
 * call.
 */
#include "game/startup/texts.h"

#include <string_view>

#include "engine/core/runtime.h"
#include "game/startup/start_script.h"
#include "game/startup/text_table.h"

namespace game {

bool ChineseInterface() {
    const std::string& lang = StartScript::Langauge;
    if (!lang.empty()) return lang == "Chinese";
    return StartScript::FoldLanguage(engine::rt().system().language) == "Chinese";
}

const char* Tr(const char* key) {
    const std::string_view k(key);
    for (const TextEntry& e : kTextTable)
        if (k == e.key) return ChineseInterface() ? e.chinese : (e.english ? e.english : e.key);
    // This is the caller's own pointer, valid only as long as the caller's string.
    return key;
}

} // namespace game
