#pragma once
// The image store of the main window's commands: toolbar and menu icons by index.

#include <QIcon>

namespace nivlaro {

class CommandIcons {
public:
    static constexpr int ImageCount = 9;
    // The desktop theme's icon for the image, or our own bundled picture; a null icon for an
    // index outside the list.
    QIcon image(int index) const;
    // The program's own icon (window and desktop entry).
    static QIcon appIcon();
};

} // namespace nivlaro
