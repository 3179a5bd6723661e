/*
 * Ties the shared entry editor to a zone's list of metered users. The constructor gives the base
 * the cursor and a way to count the entries, then adds two boxes; fill and write carry text
 * between these boxes and one record when the base asks for it.
 */
#include "gui/nightuse/MeteredEntryDialog.h"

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

MeteredEntryDialog::MeteredEntryDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EntryDialog(project, prompts, parent, &Project::currentMetered,
                  [](const ZoneRecord& zone) { return zone.meteredUsers.size(); }) {
    setObjectName(QStringLiteral("meteredEntryDialog"));
    setWindowTitle(QStringLiteral("Non-Domestic Night Use (Metered)"));

    description_ = addCaptionedBox(fields(), 0, QStringLiteral("Description"),
                                   QStringLiteral("descriptionBox"));
    use_ = addCaptionedBox(fields(), 1, QStringLiteral("Total Use (m\u00b3/hr)"),
                           QStringLiteral("useBox"));
    // Comes after both boxes exist; their order in the list becomes their tab order.
    finishLayout(QSize(267, 117), {description_, use_});
}

// The indexes are used unchecked, relying on the base to call this just after currentIsValid has
// passed.
void MeteredEntryDialog::fill(std::size_t zone, std::size_t entry) {
    const MeteredUser& rec = project_.zones[zone].meteredUsers[entry];
    description_->setText(toQString(rec.description));
    use_->setText(toQString(realToText(3, rec.use)));
}

// Passes both texts on unparsed, so turning the use into a number is left to saveMetered.
bool MeteredEntryDialog::write(std::size_t zone, std::size_t entry) {
    return saveMetered(project_, zone, entry, toStdString(description_->text()),
                       toStdString(use_->text()));
}

} // namespace nivlaro
