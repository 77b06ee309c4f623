#include "ui/item.h"

#include <cstring>

std::string item_label(const item& entry) {
    std::string text = entry.label == nullptr ? std::string() : std::string(entry.label);
    if (entry.mark != nullptr && !text.empty()) text[0] = *entry.mark;
    return text;
}

unsigned char item_hot_letter(const item& entry) {
    if (entry.label == nullptr || entry.hot < 0) return 0;
    const std::size_t length = std::strlen(entry.label);
    if (static_cast<std::size_t>(entry.hot) >= length) return 0;
    if (entry.hot == 0 && entry.mark != nullptr) return static_cast<unsigned char>(*entry.mark);
    return static_cast<unsigned char>(entry.label[entry.hot]);
}
