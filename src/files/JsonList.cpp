/*
 * Splits a JSON text at one top-level list so that its items can be parsed in parallel, and looks
 * up one top-level string without building the document. topLevelList walks the characters once
 * and returns views of the items plus a copy of the text with the list emptied. topLevelText
 * checks those items through eachItemPart, then runs the copy through TextFinder, a SAX handler;
 * without a layout the handler gets the whole text. The views point into the caller's text, which
 * must outlive them.
 */
#include "files/JsonList.h"

#include "model/Workers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <utility>

namespace nivlaro {

namespace {

// As the extension file is read, so that what is valid is the same.
using Json = nlohmann::ordered_json;

// Finds the top level's text under a key while checking that the whole is JSON.
class TextFinder : public nlohmann::json_sax<Json> {
public:
    explicit TextFinder(std::string_view key) : key_(key) {}
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& text) override {
        // atKey_ holds only from the wanted key to its value, and the depth test keeps out strings
        // nested inside that value.
        if (depth_ == 1 && atKey_)
            found = std::move(text);
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        topObject = topObject || depth_ == 0;
        return open();
    }
    bool key(string_t& key) override {
        if (depth_ == 1) {
            atKey_ = key == key_;
            // A repeated key drops the earlier text, so {"a": "x", "a": 1} gives an empty result,
            // not x.
            if (atKey_)
                found.clear();
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool topObject = false;
    std::string found;

private:
    bool value() {
        if (depth_ == 1)
            atKey_ = false;
        return true;
    }
    bool open() {
        value();
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    std::string_view key_;
    std::size_t depth_ = 0;
    bool atKey_ = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past the string that starts at text[at] (its '"'); npos when it does not end.
std::size_t pastString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        // A backslash hides the character after it, so the quote in \" does not end the string.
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
                // end is past the closing quote: for "rows" at i = 0, end is 6 and the name is the
                // 4 characters from 1.
                const std::string_view name = text.substr(i + 1, end - i - 2);
                if (name.find('\\') != std::string_view::npos)
                    return std::nullopt; // might spell the key
                if (name == key) {
                    const std::size_t value = pastBlanks(text, next + 1);
                    if (found || value >= text.size() || text[value] != '[')
                        return std::nullopt;
                    found = true;
                    layout.begin = value;
                    // The list's bracket is counted here and i moves past it, so the loop does not
                    // count it again.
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
                // Only the list's own bracket is checked for its kind; a mismatch elsewhere stays
                // in an item or in rest and fails when that is parsed.
                if (c != ']')
                    return std::nullopt;
                // The last item is pushed even when blank: [1,] gives 1 and a blank, and the blank
                // then fails to parse.
                layout.items.push_back(text.substr(itemStart, i - itemStart));
                layout.end = i + 1;
                listDepth = 0;
            }
            --depth;
        } else if (c == ',' && listDepth != 0 && depth == listDepth) {
            // Deeper commas belong to an item: [[1,2],3] splits into [1,2] and 3.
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

std::string topLevelText(std::string_view text, std::string_view key, std::string_view listKey) {
    const std::optional<JsonListLayout> layout = topLevelList(text, listKey);
    if (layout) {
        // Shared by the runs, so that one bad item makes the others stop at their next item.
        std::atomic<bool> unread = false;
        eachItemPart(layout->items.size(), [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first; k < last && !unread; ++k)
                if (!Json::accept(layout->items[k].begin(), layout->items[k].end()))
                    unread = true;
        });
        if (unread)
            return {};
        // text now points into layout->rest, so layout must live until the parse ends.
        text = layout->rest;
    }
    TextFinder finder(key);
    if (!Json::sax_parse(text.begin(), text.end(), &finder) || !finder.topObject)
        return {};
    return finder.found;
}

void eachItemPart(std::size_t items, const std::function<void(std::size_t, std::size_t)>& work) {
    // Rounds up: 2500 items make 3 parts, the last from 2048 to 2500, and no items make none.
    runEach((items + ItemsPerPart - 1) / ItemsPerPart, availableProcessors(),
            [&](std::size_t part) {
                work(part * ItemsPerPart, std::min(items, (part + 1) * ItemsPerPart));
            });
}

} // namespace nivlaro
