/*
 * Parses the screens list with a small recursive reader and matches its folders against the
 * controls on the live canvases. listedScreens turns the entries into ListedScreen values,
 * shownControls walks the runtime and gives a path to what it finds, and listedControls and
 * listProblems join the two through under(). Nothing is cached: the list file is read on each
 * call, and the controls are those of the runtime at that moment.
 */
#include "harness/screens_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace testing_harness {

namespace {

// Just enough JSON for the list: objects, arrays, strings without escapes but \", booleans.
struct Json {
    std::variant<std::string, bool, std::vector<Json>, std::map<std::string, Json>> v;
    // Null when this value is not an object or lacks the key.
    const Json* at(const std::string& key) const {
        const auto* o = std::get_if<std::map<std::string, Json>>(&v);
        auto it = o ? o->find(key) : decltype(o->end()){};
        return o && it != o->end() ? &it->second : nullptr;
    }
};

// Recursive descent with at_ as the single cursor. take() doubles as lookahead: on a mismatch it
// has skipped white space at most, so another token can be tried at the same place. A false from
// value() or string() ends the whole parse.
class Reader {
  public:
    explicit Reader(std::string text) : s_(std::move(text)) {}
    bool read(Json& out) {
        const bool ok = value(out);
        space();
        return ok && at_ == s_.size();
    }

  private:
    void space() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    bool take(char c) {
        space();
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        for (; at_ < s_.size() && s_[at_] != '"'; ++at_) {
            // The backslash is dropped and the next character taken as it stands, so \" gives a
            // quote without ending the string, while \n would give the letter n.
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;
            out += s_[at_];
        }
        return take('"');
    }
    bool value(Json& out) {
        space();
        // at_ never passes the end of the text, so compare() cannot throw; at the very end it sees
        // an empty rest and falls through.
        if (s_.compare(at_, 4, "true") == 0 || s_.compare(at_, 5, "false") == 0) {
            out.v = s_[at_] == 't';
            at_ += s_[at_] == 't' ? 4 : 5;
            return true;
        }
        if (at_ < s_.size() && s_[at_] == '"') {
            std::string str;
            if (!string(str)) return false;
            out.v = std::move(str);
            return true;
        }
        if (take('[')) {
            std::vector<Json> items;
            if (!take(']')) {
                // A comma promises another item, so [true,] is refused.
                do {
                    items.emplace_back();
                    if (!value(items.back())) return false;
                } while (take(','));
                if (!take(']')) return false;
            }
            out.v = std::move(items);
            return true;
        }
        if (take('{')) {
            std::map<std::string, Json> members;
            if (!take('}')) {
                do {
                    std::string key;
                    // A repeated key is parsed into the same slot, so its last value wins.
                    if (!string(key) || !take(':') || !value(members[key])) return false;
                } while (take(','));
                if (!take('}')) return false;
            }
            out.v = std::move(members);
            return true;
        }
        // Numbers and null end up here and make the whole list unreadable.
        return false;
    }

    std::string s_;
    size_t at_ = 0;
};

std::string text(const Json* j) {
    const auto* s = j ? std::get_if<std::string>(&j->v) : nullptr;
    return s ? *s : std::string();
}

std::string pathOf(const engine::Object& o) {
    std::string p = o.name;
    for (const engine::Object* up = o.parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

// The character after the folder must be a slash: "Canvas/Menu" takes "Canvas/Menu/Play" but not
// "Canvas/MenuB/Play".
bool under(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

} // namespace

std::vector<ListedScreen> listedScreens(const std::string& lang) {
    std::ifstream in(TS_SCREENS_LIST);
    std::stringstream ss;
    ss << in.rdbuf();
    Json root;
    // The && keeps the order: root is filled before at() looks into it. screens points into root,
    // so root must outlive the loop below.
    const auto* screens = Reader(ss.str()).read(root) && root.at("screens")
                              ? std::get_if<std::vector<Json>>(&root.at("screens")->v)
                              : nullptr;
    if (!screens || screens->empty()) {
        ADD_FAILURE() << "cannot read the screens list " << TS_SCREENS_LIST;
        return {};
    }
    std::vector<ListedScreen> out;
    for (const Json& s : *screens) {
        ListedScreen l{text(s.at("name")), text(s.at("scene")), false, {}, {}};
        if (const Json* b = s.at("banner"))
            l.banner = std::get_if<bool>(&b->v) && std::get<bool>(b->v);
        for (auto [key, folders] : {std::pair{"controls", &l.controls}, {"beneath", &l.beneath}})
            if (const Json* c = s.at(key))
                if (const auto* items = std::get_if<std::vector<Json>>(&c->v))
                    for (const Json& item : *items) {
                        std::string folder = text(&item);
                        // 6 is the length of {lang}: with "zh", "Canvas/{lang}/Top" becomes
                        // "Canvas/zh/Top".
                        if (const size_t at = folder.find("{lang}"); at != std::string::npos)
                            folder.replace(at, 6, lang);
                        folders->push_back(folder);
                    }
        // Not fatal, so later entries are still checked in the same run. Beneath folders alone are
        // enough to pass.
        EXPECT_FALSE(l.name.empty() || l.scene.empty() || (l.controls.empty() && l.beneath.empty()))
            << "a screen of " << TS_SCREENS_LIST << " lacks its name, scene or controls";
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<ShownControl> shownControls(engine::Runtime& rt) {
    std::vector<ShownControl> out;
    for (engine::Canvas* c : engine::Canvas::all(rt))
        engine::forEachUiObject(*c, [&](engine::Object& o) {
            const auto* b = o.get<engine::Button>();
            const auto* bar = o.get<engine::Scrollbar>();
            const auto* r = o.get<engine::UiRect>();
            // Without a UiRect there is no rectangle to give, so such a control is left out.
            if (r && ((b && b->enabled && b->interactable) ||
                      (bar && bar->enabled && bar->interactable)))
                out.push_back({pathOf(o), r->screenRect()});
        });
    return out;
}

std::vector<ShownControl> listedControls(const ListedScreen& screen, engine::Runtime& rt) {
    std::vector<ShownControl> out;
    for (ShownControl& c : shownControls(rt))
        for (const std::string& folder : screen.controls)
            if (under(c.path, folder)) {
                out.push_back(std::move(c));
                // c has been moved from, so its path cannot be tested again; stopping also keeps a
                // control under two nested folders from appearing twice.
                break;
            }
    return out;
}

std::vector<std::string> listProblems(const ListedScreen& screen, engine::Runtime& rt) {
    std::vector<std::string> problems;
    const std::vector<ShownControl> shown = shownControls(rt);
    std::vector<std::string> folders = screen.controls;
    // Unlike in listedControls, the beneath folders count here; otherwise covered controls that
    // still take presses would be reported as unlisted.
    folders.insert(folders.end(), screen.beneath.begin(), screen.beneath.end());
    for (const ShownControl& c : shown) {
        bool listed = false;
        for (const std::string& folder : folders) listed = listed || under(c.path, folder);
        if (!listed)
            problems.push_back(c.path + " is under no folder the list gives for " + screen.name);
    }
    // The reverse check finds folders that were renamed or emptied. If no control is shown at all,
    // every folder is reported.
    for (const std::string& folder : folders) {
        bool any = false;
        for (const ShownControl& c : shown) any = any || under(c.path, folder);
        if (!any) problems.push_back(folder + " shows no control on " + screen.name);
    }
    return problems;
}

} // namespace testing_harness
