#pragma once

#include <QDialog>

class QShowEvent;

namespace nivlaro {

class Project;
class Prompts;

// The editor dialogs: fixed size, centred the first time (over the main window, or over
// the screen), afterwards reopened where they were last; Escape and the close box cancel.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(Project& project, Prompts& prompts, QWidget* parent, bool centreOnScreen = false);

protected:
    void showEvent(QShowEvent* event) override;
    // Fixes the client area at the designed size (logical pixels), or at the layout's minimum
    // where a larger font needs more room.
    void setClientSize(int width, int height);
    Project& project_;
    Prompts& prompts_;

private:
    bool centreOnScreen_;
    bool placed_ = false;
};

} // namespace nivlaro
