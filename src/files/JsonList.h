#pragma once
// Where one list of a JSON object's top level lies in its text, and each of its items, found
// by a scan that follows only strings and brackets: a long list's items can then be read on
// their own, each on any thread, and the rest of the text apart.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

struct JsonListLayout {
    std::size_t begin = 0;               // the list's '['
    std::size_t end = 0;                 // past its ']'
    std::vector<std::string_view> items; // each with the blanks around it
    // The text with the list emptied ("[]" in its place).
    std::string rest;
};

// The layout of the list that the top-level object's key `key` holds. None when the text is
// not laid out so that reading the items and the rest on their own is reading the whole: no
// such key, the key twice, a key of the top level written with escapes, its value not a list,
// or brackets that do not pair. That the pieces are JSON is not checked: a piece that does not
// read means the whole does not either.
std::optional<JsonListLayout> topLevelList(std::string_view text, std::string_view key);

// The text that the top-level object holds under key (the last, should the key appear twice,
// as a parse keeps it); empty when it holds none, or no text there, or when the text is not
// JSON anywhere. The document is not built; the items of the top level's list listKey are
// checked on the pool's threads.
std::string topLevelText(std::string_view text, std::string_view key, std::string_view listKey);

// A long list's items worked on in runs: work(first, last) for each run of ItemsPerPart of
// `items`, on the pool's threads.
inline constexpr std::size_t ItemsPerPart = 1024;
void eachItemPart(std::size_t items, const std::function<void(std::size_t, std::size_t)>& work);

} // namespace nivlaro
