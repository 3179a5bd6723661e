/*
 * Runs the life of an editor window for one entry of a zone's list. Showing it remembers the
 * project's current zone and entry in zone_ and entry_ and has the derived class fill the boxes.
 * Saving hands those remembered indexes, not the current ones, to the derived write; hiding
 * forgets them and emits closed. A derived constructor must add its boxes to fields() and then
 * call finishLayout.
 */
#include "gui/nightuse/EntryDialog.h"

#include "gui/common/ErrorGuard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nivlaro {

// The grid must already be set on a widget, since that widget becomes the parent of both the
// caption and the box.
QLineEdit* addCaptionedBox(QGridLayout* grid, int column, const QString& caption,
                           const QString& name) {
    QWidget* owner = grid->parentWidget();
    auto* label = new QLabel(caption, owner);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* box = new QLineEdit(owner);
    box->setObjectName(name);
    describe(label, box);
    grid->addWidget(label, 0, column);
    grid->addWidget(box, 1, column);
    return box;
}

EntryDialog::EntryDialog(Project& project, Prompts& prompts, QWidget* parent, Cursor cursor,
                         ListSize listSize)
    : EditorDialog(project, prompts, parent), cursor_(cursor), listSize_(listSize) {
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    auto* group = new QGroupBox(this);
    fields_ = new QGridLayout(group);
    fields_->setContentsMargins(6, 6, 6, 6);
    fields_->setHorizontalSpacing(4);
    connect(okButton_, &QPushButton::clicked, this, &EntryDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &EntryDialog::cancel);
}

// Runs after the boxes have been added: the column count is read here and the box in column 0 is
// used without a check.
void EntryDialog::finishLayout(QSize clientSize, std::initializer_list<QWidget*> boxes) {
    // The description takes the most room.
    for (int column = 0; column < fields_->columnCount(); ++column)
        fields_->setColumnStretch(column, column == 0 ? 3 : 2);
    if (QWidget* description = fields_->itemAtPosition(1, 0)->widget())
        description->setMinimumWidth(description->fontMetrics().averageCharWidth() * 14);
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(okButton_);
    strip->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(fields_->parentWidget());
    layout->addStretch(1);
    layout->addLayout(strip);
    setClientSize(clientSize.width(), clientSize.height());
    keepControlsReachable(*this, okButton_);

    // Each setTabOrder call links one pair, so the chain is built front to back: for boxes A and B
    // it links OK to A, then A to B.
    QWidget* previous = okButton_;
    setTabOrder(cancelButton_, okButton_);
    for (QWidget* box : boxes) {
        setTabOrder(previous, box);
        previous = box;
    }
}

// The cursor may be unset or past the end after the list has changed: in a list of 3, index 2
// passes and 3 does not.
bool EntryDialog::currentIsValid() const {
    const std::optional<std::size_t> entry = cursor();
    return project_.current() && entry && *entry < listSize_(*project_.current());
}

void EntryDialog::openEntry() {
    if (!currentIsValid())
        return;
    if (isVisible()) {
        // An editor never goes on showing one entry while another is current: OK must write
        // into the entry on screen.
        if (zone_ != project_.currentZone || entry_ != cursor())
            fillFromProject();
    } else {
        // No fill is needed here, as showEvent does it.
        show();
    }
    raise();
    activateWindow();
}

void EntryDialog::entryRemoved(std::size_t index) {
    if (!entry_)
        return;
    // With the editor on entry 4, removing 2 makes it 3, removing 4 closes the window and removing
    // 5 changes nothing.
    if (*entry_ == index) {
        entry_.reset();
        cancel();
    } else if (*entry_ > index) {
        --*entry_;
    }
}

void EntryDialog::fillFromProject() {
    guarded(prompts_, this, [this] {
        zone_ = project_.currentZone;
        entry_ = cursor();
        // Without a valid entry the boxes stay as they are and entry_ is cleared, so a later save
        // writes nothing.
        if (currentIsValid())
            fill(*zone_, *entry_);
        else
            entry_.reset();
    });
}

void EntryDialog::save() {
    guarded(prompts_, this, [this] {
        if (zone_ && entry_)
            write(*zone_, *entry_);
        // An exception from write skips this line, so the window is not closed with its text
        // unsaved.
        accept();
    });
}

void EntryDialog::cancel() {
    reject();
}

void EntryDialog::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; refilling then would discard typed text.
    if (event->spontaneous())
        return;
    fillFromProject();
    if (!shownOnce_) {
        shownOnce_ = true;
        cancelButton_->setFocus();
    }
}

void EntryDialog::hideEvent(QHideEvent* event) {
    EditorDialog::hideEvent(event);
    // Minimising keeps the remembered entry. On a real hide the indexes are cleared before closed
    // is emitted, so a receiver finds shownEntry() empty.
    if (!event->spontaneous()) {
        zone_.reset();
        entry_.reset();
        Q_EMIT closed();
    }
}

} // namespace nivlaro
