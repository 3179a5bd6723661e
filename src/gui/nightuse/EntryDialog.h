#pragma once
// What the two non-domestic entry editors share: the button strip, the entry they were
// filled from, and keeping that entry right while the normal night use dialog changes
// the list beside them.

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>
#include <cstddef>
#include <initializer_list>
#include <optional>

class QGridLayout;
class QHideEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

// A box under its centred caption, in the given column of rows 0 and 1 of the grid.
QLineEdit* addCaptionedBox(QGridLayout* grid, int column, const QString& caption,
                           const QString& name);

class EntryDialog : public EditorDialog {
    Q_OBJECT
public:
    // The cursor that the editor follows (currentUnmetered or currentMetered), and the number
    // of entries in the list it points into.
    using Cursor = std::optional<std::size_t> Project::*;
    using ListSize = std::size_t (*)(const ZoneRecord& zone);
    EntryDialog(Project& project, Prompts& prompts, QWidget* parent, Cursor cursor,
                ListSize listSize);

    // Shows the editor on the current entry of the current zone. An editor that is already
    // visible is refilled when another entry has become current, and brought to the front.
    void openEntry();
    // An entry of the edited list was removed: an editor on that entry closes unwritten,
    // one on a later entry follows it to its new place.
    void entryRemoved(std::size_t index);
    std::optional<std::size_t> shownEntry() const { return entry_; }

    void fillFromProject();
    void save();
    void cancel();

Q_SIGNALS:
    void closed();

protected:
    virtual void fill(std::size_t zone, std::size_t entry) = 0;
    // Writes the boxes into the entry; false when it no longer exists.
    virtual bool write(std::size_t zone, std::size_t entry) = 0;

    // The field group's grid: captions in row 0, boxes in row 1.
    QGridLayout* fields() const { return fields_; }
    // Puts the field group above the button strip, fixes the client size and sets the tab
    // order: Cancel, OK, then the boxes from left to right.
    void finishLayout(QSize clientSize, std::initializer_list<QWidget*> boxes);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    QPushButton* okButton_;
    QPushButton* cancelButton_;

private:
    std::optional<std::size_t> cursor() const { return project_.*cursor_; }
    bool currentIsValid() const;
    Cursor cursor_;
    ListSize listSize_;
    QGridLayout* fields_;
    std::optional<std::size_t> zone_;
    std::optional<std::size_t> entry_;
    bool shownOnce_ = false;
};

} // namespace nivlaro
