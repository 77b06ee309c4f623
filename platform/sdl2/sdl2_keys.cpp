#include "platform/sdl2/sdl2_keys.h"

#include "platform/code_page_437.h"
#include "platform/key_codes.h"

namespace {

struct scancode_pair {
    SDL_Scancode scancode;
    bios_key key;
};

// Keys without a character of their own, or whose character does not come
// as text: from the physical key.
constexpr scancode_pair special_keys[] = {
    {SDL_SCANCODE_RETURN, {13, 28}},   {SDL_SCANCODE_KP_ENTER, {13, 28}},
    {SDL_SCANCODE_ESCAPE, {27, 1}},    {SDL_SCANCODE_BACKSPACE, {8, 14}},
    {SDL_SCANCODE_TAB, {9, 15}},       {SDL_SCANCODE_F1, {0, 59}},
    {SDL_SCANCODE_F2, {0, 60}},        {SDL_SCANCODE_F3, {0, 61}},
    {SDL_SCANCODE_F4, {0, 62}},        {SDL_SCANCODE_F5, {0, 63}},
    {SDL_SCANCODE_F6, {0, 64}},        {SDL_SCANCODE_F7, {0, 65}},
    {SDL_SCANCODE_F8, {0, 66}},        {SDL_SCANCODE_F9, {0, 67}},
    {SDL_SCANCODE_F10, {0, 68}},       {SDL_SCANCODE_F11, {0, 133}},
    {SDL_SCANCODE_F12, {0, 134}},      {SDL_SCANCODE_UP, {0, 72}},
    {SDL_SCANCODE_DOWN, {0, 80}},      {SDL_SCANCODE_LEFT, {0, 75}},
    {SDL_SCANCODE_RIGHT, {0, 77}},     {SDL_SCANCODE_HOME, {0, 71}},
    {SDL_SCANCODE_END, {0, 79}},       {SDL_SCANCODE_PAGEUP, {0, 73}},
    {SDL_SCANCODE_PAGEDOWN, {0, 81}},  {SDL_SCANCODE_INSERT, {0, 82}},
    {SDL_SCANCODE_DELETE, {0, 83}},
};

// The keypad's navigation keys while Num Lock is off.
constexpr scancode_pair keypad_navigation[] = {
    {SDL_SCANCODE_KP_7, {0, 71}}, {SDL_SCANCODE_KP_8, {0, 72}}, {SDL_SCANCODE_KP_9, {0, 73}},
    {SDL_SCANCODE_KP_4, {0, 75}}, {SDL_SCANCODE_KP_6, {0, 77}}, {SDL_SCANCODE_KP_1, {0, 79}},
    {SDL_SCANCODE_KP_2, {0, 80}}, {SDL_SCANCODE_KP_3, {0, 81}}, {SDL_SCANCODE_KP_0, {0, 82}},
    {SDL_SCANCODE_KP_PERIOD, {0, 83}},
};

struct scancode_scan {
    SDL_Scancode scancode;
    std::uint8_t scan;
};

// BIOS scan codes of the keys that type characters (US key positions).
constexpr scancode_scan character_keys[] = {
    {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_2, 3},          {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},          {SDL_SCANCODE_5, 6},          {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},          {SDL_SCANCODE_8, 9},          {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},     {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_W, 17},         {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},         {SDL_SCANCODE_T, 20},         {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},         {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},         {SDL_SCANCODE_G, 34},         {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},         {SDL_SCANCODE_K, 37},         {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},         {SDL_SCANCODE_V, 47},         {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},         {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},    {SDL_SCANCODE_SLASH, 53},     {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_KP_MINUS, 74},  {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},      {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_2, 80},      {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_KP_DIVIDE, 53},
};

template <typename Table>
const auto* find_scancode(const Table& table, SDL_Scancode scancode) {
    for (const auto& entry : table)
        if (entry.scancode == scancode) return &entry;
    return static_cast<decltype(&table[0])>(nullptr);
}

}  // namespace

sdl2_key_down sdl2_translate_key_down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
    sdl2_key_down result;
    const bool alt = (mod & KMOD_LALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // The letter or digit of the layout, as Alt and Ctrl combinations are
    // named by the key's symbol, not its position.
    const char symbol = sym >= 0 && sym < 128 ? static_cast<char>(sym) : '\0';

    if ((alt || ctrl) && find_scancode(special_keys, scancode) == nullptr) {
        result.drop_text = true;
        const bios_key combination = alt ? alt_key(symbol) : ctrl_key(symbol);
        if (combination.scan != 0) result.key = combination;
        return result;
    }
    if (const auto* special = find_scancode(special_keys, scancode)) {
        result.key = special->key;
        result.drop_text = true;
        return result;
    }
    if ((mod & KMOD_NUM) == 0) {
        if (const auto* nav = find_scancode(keypad_navigation, scancode)) {
            result.key = nav->key;
            result.drop_text = true;
            return result;
        }
    }
    if (const auto* key = find_scancode(character_keys, scancode)) result.scan = key->scan;
    return result;
}

std::vector<std::uint8_t> sdl2_translate_text(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) break;  // malformed: stop
        char32_t u = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        const int c = cp437_from_unicode(u);
        if (c >= 0) out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}
