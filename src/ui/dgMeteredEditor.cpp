/*
 * Shows a metered entry's description and use in two boxes and hands the typed texts to
 * SaveMetered. The base class decides when fill and write run and for which entry.
 */
#include "ui/dgMeteredEditor.h"

#include "model/NightUseFigures.h"
#include "model/uGlobals.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace nivlaro {

// The lambda gives the base class the list length against which it checks the cursor.
TdlgMeteredEditor::TdlgMeteredEditor(Project& project, Prompts& prompts, QWidget* parent)
    : EntryEditor(project, prompts, parent, &Project::CurrentMetered,
                  [](const ZoneRec& zone) { return zone.Metered.size(); }) {
    setObjectName(QStringLiteral("dlgMeteredEditor"));
    setWindowTitle(QStringLiteral("Non-Domestic Night Use (Metered)"));

    Description =
        AddCaptionedBox(fields(), 0, QStringLiteral("Description"), QStringLiteral("Description"));
    Use = AddCaptionedBox(fields(), 1, QStringLiteral("Total Use (m\u00b3/hr)"),
                          QStringLiteral("Use"));
    finishLayout(QSize(267, 117), {Description, Use});
}

// Indexes without a check of its own; FormShow calls it only after currentIsValid has passed.
void TdlgMeteredEditor::fill(std::size_t zone, std::size_t entry) {
    const MeteredRec& rec = project_.Zones[zone].Metered[entry];
    Description->setText(Q(rec.Description));
    Use->setText(Q(RealToText(3, rec.Use)));
}

bool TdlgMeteredEditor::write(std::size_t zone, std::size_t entry) {
    return SaveMetered(project_, zone, entry, S(Description->text()), S(Use->text()));
}

} // namespace nivlaro
