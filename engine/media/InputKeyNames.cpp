#include "engine/media/Input.h"

namespace zov {

// Searched in this order by "bind"; keyboard codes are the keys' scan codes.
const Input::KeyName Input::KeyNames[154] = {
    // clang-format off
    {"0", 11}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9},
    {"9", 10}, {"a", 30}, {"brz_c1", 115}, {"brz_c2", 126}, {"num_plus", 78}, {"apostr", 40},
    {"apps", 221}, {"jp_at", 145}, {"jp_ax", 150}, {"b", 48}, {"back", 14}, {"bslash", 43},
    {"c", 46}, {"calc", 161}, {"caps_lock", 58}, {"jp_colon", 146}, {"comma", 51},
    {"jp_convert", 121}, {"d", 32}, {"num_period", 83}, {"del", 211}, {"num_divide", 181},
    {"down", 208}, {"e", 18}, {"end", 207}, {"equals", 13}, {"escape", 1}, {"f", 33}, {"f1", 59},
    {"f2", 60}, {"f3", 61}, {"f4", 62}, {"f5", 63}, {"f6", 64}, {"f7", 65}, {"f8", 66}, {"f9", 67},
    {"f10", 68}, {"f11", 87}, {"f12", 88}, {"f13", 100}, {"f14", 101}, {"f15", 102}, {"g", 34},
    {"grave", 41}, {"h", 35}, {"home", 199}, {"i", 23}, {"ins", 210}, {"j", 36}, {"k", 37},
    {"jp_kana", 112}, {"jp_kanji", 148}, {"l", 38}, {"lbracket", 26}, {"lctrl", 29}, {"left", 203},
    {"lalt", 56}, {"lshift", 42}, {"lwin", 219}, {"m", 50}, {"mail", 236}, {"media_select", 237},
    {"media_stop", 164}, {"minus", 12}, {"num_mult", 55}, {"mute", 160}, {"my_computer", 235},
    {"n", 49}, {"pgdn", 209}, {"next_track", 153}, {"jp_noconvert", 123}, {"num_lock", 69},
    {"num_0", 82}, {"num_1", 79}, {"num_2", 80}, {"num_3", 81}, {"num_4", 75}, {"num_5", 76},
    {"num_6", 77}, {"num_7", 71}, {"num_8", 72}, {"num_9", 73}, {"num_comma", 179},
    {"num_enter", 156}, {"num_equals", 141}, {"o", 24}, {"oem_102", 86}, {"p", 25}, {"pause", 197},
    {"period", 52}, {"play_pause", 162}, {"power", 222}, {"prev_track", 144}, {"pgup", 201},
    {"q", 16}, {"r", 19}, {"rbracket", 27}, {"rctrl", 157}, {"enter", 28}, {"right", 205},
    {"ralt", 184}, {"rshift", 54}, {"rwin", 220}, {"s", 31}, {"scroll_lock", 70},
    {"semicolon", 39}, {"slash", 53}, {"sleep", 223}, {"space", 57}, {"stop", 149},
    {"num_minus", 74}, {"sysrq", 183}, {"t", 20}, {"tab", 15}, {"u", 22}, {"jp_underline", 147},
    {"jp_unlabeled", 151}, {"up", 200}, {"v", 47}, {"voldn", 174}, {"volup", 176}, {"w", 17},
    {"wake", 227}, {"webback", 234}, {"webfav", 230}, {"webforw", 233}, {"webhome", 178},
    {"webrefr", 231}, {"websearch", 229}, {"webstop", 232}, {"x", 45}, {"y", 21}, {"jp_yen", 125},
    {"z", 44}, {"mouse_l", 256}, {"mouse_r", 257}, {"mouse_m", 258}, {"mouse_4", 259},
    {"mouse_moveleft", 260}, {"mouse_moveright", 261}, {"mouse_movedown", 262},
    {"mouse_moveup", 263}, {"mouse_wheelup", 264}, {"mouse_wheeldown", 265},
    // clang-format on
};

} // namespace zov
