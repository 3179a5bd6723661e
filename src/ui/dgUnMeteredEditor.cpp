/*
 * Edits an unmetered entry in three boxes and shows a fourth with the total worked out from two of
 * them. Both fill and the user's typing lead to UseChange, which rewrites the total from the texts
 * on screen. The base class controls when an entry is loaded or written.
 */
#include "ui/dgUnMeteredEditor.h"

#include "model/NightUseFigures.h"
#include "model/uGlobals.h"
#include "ui/Guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace nivlaro {

TdlgUnMeteredEditor::TdlgUnMeteredEditor(Project& project, Prompts& prompts, QWidget* parent)
    : EntryEditor(project, prompts, parent, &Project::CurrentUnmetered,
                  [](const ZoneRec& zone) { return zone.UnMetered.size(); }) {
    setObjectName(QStringLiteral("dlgUnMeteredEditor"));
    setWindowTitle(QStringLiteral("Non-Domestic Night Use (UnMetered)"));

    Description =
        AddCaptionedBox(fields(), 0, QStringLiteral("Description"), QStringLiteral("Description"));
    Number = AddCaptionedBox(fields(), 1, QStringLiteral("Number"), QStringLiteral("Number"));
    Use =
        AddCaptionedBox(fields(), 2, QStringLiteral("Unit Use (litres/hr)"), QStringLiteral("Use"));
    Total = AddCaptionedBox(fields(), 3, QStringLiteral("Total Use (m\u00b3/hr)"),
                            QStringLiteral("Total"));
    // Total is output only: it is left out of the tab order below, and write does not pass it on.
    MakeResultBox(Total);
    finishLayout(QSize(316, 121), {Description, Number, Use});

    connect(Number, &QLineEdit::textChanged, this, &TdlgUnMeteredEditor::UseChange);
    connect(Use, &QLineEdit::textChanged, this, &TdlgUnMeteredEditor::UseChange);
}

void TdlgUnMeteredEditor::fill(std::size_t zone, std::size_t entry) {
    const UnmeteredRec& rec = project_.Zones[zone].UnMetered[entry];
    Description->setText(Q(rec.Description));
    Number->setText(Q(IntToStr(rec.NumOff)));
    Use->setText(Q(RealToText(3, rec.Use)));
    // The fills above run UseChange only when they change a text.
    UseChange();
}

// Runs for each box that fill changes, so the total can briefly mix two entries: going from 10 and
// 1 to 4 and 2.5, it first sees 4 with 1. The call at the end of fill settles it.
void TdlgUnMeteredEditor::UseChange() {
    Guarded(prompts_, this,
            [this] { Total->setText(Q(UnmeteredTotalText(S(Number->text()), S(Use->text())))); });
}

bool TdlgUnMeteredEditor::write(std::size_t zone, std::size_t entry) {
    return SaveUnmetered(project_, zone, entry, S(Description->text()), S(Number->text()),
                         S(Use->text()));
}

} // namespace nivlaro
