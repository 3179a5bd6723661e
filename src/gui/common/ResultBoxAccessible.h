#pragma once
// How a screen reader sees a box that shows a computed figure: a read-only text that is not
// editable (Qt's own line edit reports every box as editable), with the figure as its value.

class QLineEdit;

namespace nivlaro {

// Gives the box the result box's accessible interface; call before anything asks for it.
void makeResultBoxAccessible(QLineEdit* box);

} // namespace nivlaro
