/*
 * Carries the common behaviour of small dialogs that each edit one entry of a list in the current
 * zone. A derived class adds its boxes, supplies fill and write, and passes in the cursor to
 * follow and the way to size the list. Showing the dialog runs FormShow, which notes the zone and
 * entry in zone_ and entry_; OK writes to that noted pair, and hiding clears it and emits closed.
 * When an entry is deleted, entryRemoved keeps the noted index on the right entry.
 */
#include "ui/dgEntryEditor.h"

#include "ui/Guard.h"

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

// Puts the caption in row 0 and the box in row 1 of the column. The grid must already sit on a
// widget, which becomes the parent of both.
QLineEdit* AddCaptionedBox(QGridLayout* grid, int column, const QString& caption,
                           const QString& name) {
    QWidget* owner = grid->parentWidget();
    auto* label = new QLabel(caption, owner);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* box = new QLineEdit(owner);
    box->setObjectName(name);
    Describe(label, box);
    grid->addWidget(label, 0, column);
    grid->addWidget(box, 1, column);
    return box;
}

EntryEditor::EntryEditor(Project& project, Prompts& prompts, QWidget* parent, Cursor cursor,
                         ListSize listSize)
    : EditorDialog(project, prompts, parent), cursor_(cursor), listSize_(listSize) {
    SaveBtn = MakeDialogButton(this, QStringLiteral("SaveBtn"), QStringLiteral("OK"));
    CancelBtn = MakeDialogButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"));
    auto* group = new QGroupBox(this);
    fields_ = new QGridLayout(group);
    fields_->setContentsMargins(6, 6, 6, 6);
    fields_->setHorizontalSpacing(4);
    connect(SaveBtn, &QPushButton::clicked, this, &EntryEditor::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &EntryEditor::CancelBtnClick);
}

// Call it once the boxes are in the grid, as it reads the column count and the widget at row 1,
// column 0.
void EntryEditor::finishLayout(QSize clientSize, std::initializer_list<QWidget*> boxes) {
    // The description takes the most room.
    for (int column = 0; column < fields_->columnCount(); ++column)
        fields_->setColumnStretch(column, column == 0 ? 3 : 2);
    if (QWidget* description = fields_->itemAtPosition(1, 0)->widget())
        description->setMinimumWidth(description->fontMetrics().averageCharWidth() * 14);
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(SaveBtn);
    strip->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(fields_->parentWidget());
    layout->addStretch(1);
    layout->addLayout(strip);
    setClientSize(clientSize.width(), clientSize.height());

    QWidget* previous = SaveBtn;
    // Tab runs from Cancel to OK and then through the boxes in the order given.
    setTabOrder(CancelBtn, SaveBtn);
    for (QWidget* box : boxes) {
        setTabOrder(previous, box);
        previous = box;
    }
}

bool EntryEditor::currentIsValid() const {
    const std::optional<std::size_t> entry = cursor();
    return project_.Current() && entry && *entry < listSize_(*project_.Current());
}

void EntryEditor::openEntry() {
    if (!currentIsValid())
        return;
    if (isVisible()) {
        // An editor never goes on showing one entry while another is current: OK must write
        // into the entry on screen.
        if (zone_ != project_.CurrentZone || entry_ != cursor())
            FormShow();
    } else {
        // No FormShow is needed here, since showEvent runs it.
        show();
    }
    raise();
    activateWindow();
}

// With entry 3 on screen, removing entry 1 makes it 2, removing entry 3 closes the dialog, and
// removing entry 5 changes nothing.
void EntryEditor::entryRemoved(std::size_t index) {
    if (!entry_)
        return;
    if (*entry_ == index) {
        entry_.reset();
        CancelBtnClick();
    } else if (*entry_ > index) {
        --*entry_;
    }
}

void EntryEditor::FormShow() {
    Guarded(prompts_, this, [this] {
        zone_ = project_.CurrentZone;
        entry_ = cursor();
        if (currentIsValid())
            fill(*zone_, *entry_);
        else
            entry_.reset();
    });
}

void EntryEditor::SaveBtnClick() {
    Guarded(prompts_, this, [this] {
        if (zone_ && entry_)
            write(*zone_, *entry_);
        // An exception from write skips this, so the dialog stays open with the typed text.
        accept();
    });
}

void EntryEditor::CancelBtnClick() {
    reject();
}

void EntryEditor::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // a refill then would wipe out unsaved typing.
    if (event->spontaneous())
        return;
    FormShow();
    if (!shownOnce_) {
        shownOnce_ = true;
        CancelBtn->setFocus();
    }
}

void EntryEditor::hideEvent(QHideEvent* event) {
    EditorDialog::hideEvent(event);
    // Minimising must not clear the noted entry, or a later OK would write nothing.
    if (!event->spontaneous()) {
        zone_.reset();
        entry_.reset();
        Q_EMIT closed();
    }
}

} // namespace nivlaro
