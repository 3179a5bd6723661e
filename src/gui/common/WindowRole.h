#pragma once
// A window made from a plain QWidget reads to a screen reader as a bare client area; this gives
// it the role of a window, as dialogs and main windows have.

class QWidget;

namespace nivlaro {

// Call in the window's constructor, before anything asks for its accessible interface.
void exposeAsWindow(QWidget& window);

} // namespace nivlaro
