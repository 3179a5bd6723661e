/*
 * Looks up command icons by index in a fixed table that pairs a desktop theme name with an
 * optional bundled picture. The index is the position in the table, so its rows must keep their
 * order.
 */
#include "gui/main/CommandIcons.h"

#include <array>

namespace nivlaro {

namespace {
struct ImageSource {
    const char* theme;
    const char* fallback; // bundled picture, or null
};

// 0 edit, 1 new, 2 exit, 3 open, 4 print, 5 save, 6 copy, 7 help, 8 tools.
constexpr std::array<ImageSource, CommandIcons::ImageCount> Images = {{
    {"document-properties", ":/resources/icon-edit.svg"},
    {"document-new", ":/resources/icon-new.svg"},
    {"application-exit", ":/resources/icon-exit.svg"},
    {"document-open", ":/resources/icon-open.svg"},
    {"document-print", nullptr},
    {"document-save", ":/resources/icon-save.svg"},
    {"edit-copy", nullptr},
    {"help-contents", nullptr},
    {"x-office-spreadsheet", ":/resources/icon-tools.svg"},
}};
} // namespace

QIcon CommandIcons::image(int index) const {
    if (index < 0 || index >= ImageCount)
        return {};
    const ImageSource& source = Images[static_cast<std::size_t>(index)];
    // QIcon::fromTheme returns this when the theme lacks the name. For a row without a bundled
    // picture, such as index 4, the result is then a null icon.
    const QIcon fallback = source.fallback ? QIcon(QString::fromLatin1(source.fallback)) : QIcon();
    return QIcon::fromTheme(QString::fromLatin1(source.theme), fallback);
}

QIcon CommandIcons::appIcon() {
    return QIcon::fromTheme(QStringLiteral("nivlaro"),
                            QIcon(QStringLiteral(":/resources/nivlaro.svg")));
}

} // namespace nivlaro
