/*
 * Shows one entry of a zone's unmetered users in text boxes and recomputes the total as the user
 * types. fill copies the entry from the project into the boxes, their change signals run
 * useChange, and write passes the texts back through saveUnmetered. The total is derived from the
 * number and unit use boxes and is not saved.
 */
#include "gui/nightuse/UnmeteredEntryDialog.h"

#include "gui/common/ErrorGuard.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NightUseFigures.h"
#include "model/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace nivlaro {

UnmeteredEntryDialog::UnmeteredEntryDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EntryDialog(project, prompts, parent, &Project::currentUnmetered,
                  [](const ZoneRecord& zone) { return zone.unmeteredUsers.size(); }) {
    setObjectName(QStringLiteral("unmeteredEntryDialog"));
    setWindowTitle(QStringLiteral("Non-Domestic Night Use (UnMetered)"));

    description_ = addCaptionedBox(fields(), 0, QStringLiteral("Description"),
                                   QStringLiteral("descriptionBox"));
    number_ = addCaptionedBox(fields(), 1, QStringLiteral("Number"), QStringLiteral("numberBox"));
    use_ = addCaptionedBox(fields(), 2, QStringLiteral("Unit Use (litres/hr)"),
                           QStringLiteral("useBox"));
    total_ = addCaptionedBox(fields(), 3, QStringLiteral("Total Use (m\u00b3/hr)"),
                             QStringLiteral("totalBox"));
    makeResultBox(total_);
    finishLayout(QSize(316, 121), {description_, number_, use_});

    // Connected once all four boxes exist, because useChange reads number_ and use_ and writes
    // total_.
    connect(number_, &QLineEdit::textChanged, this, &UnmeteredEntryDialog::useChange);
    connect(use_, &QLineEdit::textChanged, this, &UnmeteredEntryDialog::useChange);
}

// zone and entry index the vectors unchecked, so both must be in range. While the boxes fill,
// useChange can run on the new number with the previous unit use; the closing call settles the
// total.
void UnmeteredEntryDialog::fill(std::size_t zone, std::size_t entry) {
    const UnmeteredUser& rec = project_.zones[zone].unmeteredUsers[entry];
    description_->setText(toQString(rec.description));
    number_->setText(toQString(intToText(rec.count)));
    use_->setText(toQString(realToText(3, rec.use)));
    // The fills above run useChange only when they change a text.
    useChange();
}

void UnmeteredEntryDialog::useChange() {
    guarded(prompts_, this, [this] {
        total_->setText(
            toQString(unmeteredTotalText(toStdString(number_->text()), toStdString(use_->text()))));
    });
}

bool UnmeteredEntryDialog::write(std::size_t zone, std::size_t entry) {
    return saveUnmetered(project_, zone, entry, toStdString(description_->text()),
                         toStdString(number_->text()), toStdString(use_->text()));
}

} // namespace nivlaro
