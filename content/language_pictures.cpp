/*
 * Pairs each suffixed catalogue entry with the entry of the same path without the suffix, then
 * registers the file of the current language under that plain path. It works in both directions,
 * so a later call after a language change restores the other file.
 */
#include "content/language_pictures.h"

#include <string>
#include <string_view>

#include "content/art_catalogue.h"
#include "engine/core/runtime.h"
#include "game/startup/texts.h"

namespace content {

namespace {
constexpr std::string_view kChinese = "_zh";
} // namespace

void useLanguagePictures(engine::Runtime& rt) {
    engine::Resources& res = rt.resources();
    const bool chinese = game::ChineseInterface();
    for (const BakedPicture& zh : bakedPictures()) {
        const std::string_view path = zh.path;
        if (!path.ends_with(kChinese)) continue;
        const std::string base(path.substr(0, path.size() - kChinese.size()));
        const BakedPicture* own = nullptr;
        for (const BakedPicture& b : bakedPictures())
            if (base == b.path) own = &b;
        if (!own) continue; // a picture of its own (the Chinese title), not a version
        const BakedPicture& want = chinese ? zh : *own;
        const auto shown = res.loadPicture(base);
        // Skips paths already showing the wanted file, so repeated calls register nothing new.
        if (shown && shown->file == want.file) continue;
        res.addPicture({base, want.file, want.width, want.height, {0, 0, 1, 1}});
    }
}

} // namespace content
