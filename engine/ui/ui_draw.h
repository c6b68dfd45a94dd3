// Turns the canvases' controls into screen-space quads for the renderer (no GL).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/ui/font.h"

namespace engine {

class Runtime;
class Log;

// Font metrics by atlas file, read from the asset folder on first use. Without a folder, or
// when the metrics file is missing or malformed, the built-in font stands in (logged once).
class FontCache {
  public:
    void setRoot(std::string root) { root_ = std::move(root); }
    const Font& get(const Picture& atlas, Log& log);
    void clear() { fonts_.clear(); }

  private:
    std::string root_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
};

// Appends the quads of every active canvas, in drawing order.
void buildUiDrawData(Runtime& rt, UiDrawData& out, TextureTable& textures, FontCache& fonts);

} // namespace engine
