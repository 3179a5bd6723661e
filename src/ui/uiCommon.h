#pragma once
// Small helpers that every window uses.

#include <QDialog>
#include <QString>
#include <string>

class QLabel;
class QShowEvent;

namespace nivlaro {

class Project;
class Prompts;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Makes a caption label the box's buddy and gives the box the caption as its accessible
// name and the hint as tooltip and accessible description.
void Describe(QLabel* caption, QWidget* box, const QString& hint = {});

// The editor dialogs: fixed size, centred the first time (over the main window, or over
// the screen), afterwards reopened where they were last; Escape and the close box cancel.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(Project& project, Prompts& prompts, QWidget* parent, bool centreOnScreen = false);

protected:
    void showEvent(QShowEvent* event) override;
    Project& project_;
    Prompts& prompts_;

private:
    bool centreOnScreen_;
    bool placed_ = false;
};

} // namespace nivlaro
