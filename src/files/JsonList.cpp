#include "files/JsonList.h"

namespace nivlaro {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past the string that starts at text[at] (its '"'); npos when it does not end.
std::size_t pastString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

std::size_t pastBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

} // namespace

std::optional<JsonListLayout> topLevelList(std::string_view text, std::string_view key) {
    JsonListLayout layout;
    bool found = false;
    std::size_t depth = 0;
    std::size_t listDepth = 0; // the list's own depth while inside it, else 0
    std::size_t itemStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = pastString(text, i);
            if (end == std::string_view::npos)
                return std::nullopt;
            const std::size_t next = pastBlanks(text, end);
            if (depth == 1 && next < text.size() && text[next] == ':') {
                const std::string_view name = text.substr(i + 1, end - i - 2);
                if (name.find('\\') != std::string_view::npos)
                    return std::nullopt; // might spell the key
                if (name == key) {
                    const std::size_t value = pastBlanks(text, next + 1);
                    if (found || value >= text.size() || text[value] != '[')
                        return std::nullopt;
                    found = true;
                    layout.begin = value;
                    listDepth = ++depth;
                    itemStart = value + 1;
                    i = value + 1;
                    continue;
                }
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return std::nullopt;
            if (listDepth != 0 && depth == listDepth) {
                if (c != ']')
                    return std::nullopt;
                layout.items.push_back(text.substr(itemStart, i - itemStart));
                layout.end = i + 1;
                listDepth = 0;
            }
            --depth;
        } else if (c == ',' && listDepth != 0 && depth == listDepth) {
            layout.items.push_back(text.substr(itemStart, i - itemStart));
            itemStart = i + 1;
        }
        ++i;
    }
    if (!found || listDepth != 0)
        return std::nullopt;
    // An empty list has one blank "item".
    if (layout.items.size() == 1 && pastBlanks(layout.items[0], 0) == layout.items[0].size())
        layout.items.clear();
    layout.rest.reserve(text.size() - (layout.end - layout.begin) + 2);
    layout.rest.append(text.substr(0, layout.begin));
    layout.rest.append("[]");
    layout.rest.append(text.substr(layout.end));
    return layout;
}

} // namespace nivlaro
