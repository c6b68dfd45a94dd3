// The words the player reads on the interface, in English and Chinese (simplified; the game
// folds both Chinese variants into one language). A text is looked up by its key, which is its
// English wording unless the same English means two things on different screens; then the key
// says where it stands and `english` gives the wording.
//
// Plain data without includes: the art baker reads the same table to put every character of the
// Chinese column into the interface font, so a new text never misses its glyphs.
#pragma once

namespace game {

struct TextEntry {
    const char* key;
    const char* english; // nullptr: the key itself
    const char* chinese;
};

inline constexpr TextEntry kTextTable[] = {
    // Main menu.
    {"Tiles (style)", "Tiles", "牌面"},
    {"Background", nullptr, "背景"},
    // Level list.
    {"Choose a level", nullptr, "选择关卡"},
    {"Level", nullptr, "关卡"},
    // The page line: {0} and {1} the first and last level shown, {2} the page, {3} the pages.
    {"Levels {0}-{1}  Page {2}/{3}", nullptr, "第 {0}-{1} 关  第 {2}/{3} 页"},
    // Play screen: the head-up captions and the final panel.
    {"Tiles", nullptr, "牌数"},
    {"Time", nullptr, "时间"},
    {"Score", nullptr, "得分"},
    {"Best", nullptr, "最高分"},
    {"Wins", nullptr, "通关次数"},
    {"New best", nullptr, "新纪录"},
    // The small controls of the play screen and the menu, and the board's notice.
    {"Undo", nullptr, "撤销"},
    {"Restart", nullptr, "重来"},
    {"Sound", nullptr, "声音"},
    {"Muted", nullptr, "静音"},
    {"Paused", nullptr, "已暂停"},
    {"Go on", nullptr, "继续"},
    {"Continue", nullptr, "继续游戏"},
    {"No pairs left - reshuffling", nullptr, "没有可配对的牌，重新洗牌"},
    {"No hints left", nullptr, "提示已用完"},
    // Restart's question.
    {"Restart this level?", nullptr, "重新开始这一关？"},
    {"This game's pairs will be lost.", nullptr, "本局的进度将会丢失。"},
    {"Cancel", nullptr, "取消"},
    // The house ads' own copy, handed to the advertising layer.
    {"House banner", "Tilestack  -  222 levels to clear. Can you beat your best?",
     "叠叠麻将：222个关卡，挑战你的最高分！"},
    {"House interstitial", "Take a break?\nEvery level keeps your best score.",
     "休息一下吧？\n每关都会记住你的最高分。"},
    {"House close", "X", "×"},
};

} // namespace game
