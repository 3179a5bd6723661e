#pragma once
// A figure as a window shows it: its caption and its text.

#include <string>

namespace nivlaro {

struct LabelledText {
    std::string label;
    std::string value;
};

} // namespace nivlaro
