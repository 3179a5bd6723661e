/*
 * Lets the user edit the measurements of the current zone, with a date picker that can also be
 * empty. Showing the dialog runs FormShow, which copies the zone's texts and stored date into the
 * widgets; OK sends the texts and the picker's day to ZoneVariablesSave. NoDate ties the date
 * handling together: the picker, its calendar and the two conversion methods all treat it as the
 * empty state. Between the picker and the model a date travels as a day number of type double.
 */
#include "ui/fmZoneVariables.h"

#include "model/EditorFigures.h"
#include "model/uGlobals.h"
#include "ui/Guard.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

namespace nivlaro {

namespace {

// The day before the first date of the range: the picker shows it as an empty field and it
// stands for "no date".
const QDate NoDate(-1, 12, 31);

// Opens on the current month instead of the year 1 BC while no date is chosen.
class MeasureDateCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void showEvent(QShowEvent* event) override {
        // Only the visible page is changed and no date is selected, so opening the calendar and
        // closing it again leaves the picker empty.
        if (selectedDate() <= NoDate) {
            const QDate today = QDate::currentDate();
            setCurrentPage(today.year(), today.month());
        }
        QCalendarWidget::showEvent(event);
    }
};

// An empty picker cannot take typed sections; the first digit or arrow key starts from
// today's date with the day selected, so a date can be typed in full.
class MeasureDatePicker : public QDateEdit {
public:
    explicit MeasureDatePicker(QWidget* parent) : QDateEdit(parent) {
        setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // The special text appears only while the date equals the minimum, so the range has to
        // begin exactly at NoDate. It also has to be set before setDate(NoDate) below, because
        // that date lies outside the default range of a QDateEdit.
        setDateRange(NoDate, QDate(9999, 12, 31));
        setSpecialValueText(QStringLiteral(" "));
        // Qt accepts a calendar widget only once the popup is switched on, so this line comes
        // before the next.
        setCalendarPopup(true);
        setCalendarWidget(new MeasureDateCalendar(this));
        setDate(NoDate);
    }

protected:
    // Tab leaves the picker at once, as in every other box; the arrow keys and "/" move
    // between day, month and year.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down;
        // A digit goes on to the base class after today's date is set: if today is the 14th,
        // typing 2 begins to replace the selected 14. An arrow stops here, so the first press
        // shows today and not a neighbouring day. With Alt held, the key goes to the base class
        // and today's date is not filled in.
        if (date() == NoDate && (digit || step) && !(event->modifiers() & Qt::AltModifier)) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
            if (step)
                return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

// Expects a day number that stands for a real date; setPickerDay tests IsNoDate before it calls
// this.
QDate ToQDate(double day) {
    const CalendarDate d = DecodeDate(day);
    return QDate(d.Year, d.Month, d.Day);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Bottom alignment keeps a caption of one line next to its box when a neighbour wraps to two.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmZoneVariables::TfrmZoneVariables(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("frmZoneVariables"));
    setWindowTitle(QStringLiteral("Zone Infrastructure Variables"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(6);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    main->addWidget(panel);

    // One caption with its box. The right flag sets the text alignment of line edits and has no
    // effect on the date picker.
    struct Field {
        QWidget* box;
        const char* caption;
        const char* name;
        const char* hint;
        bool right;
    };
    // The widgets must exist before the table below, which copies their pointers.
    Reference = new QLineEdit(panel);
    edDate = new MeasureDatePicker(panel);
    AZNP = new QLineEdit(panel);
    MeasuredMinNF = new QLineEdit(panel);
    MainLength = new QLineEdit(panel);
    Connections = new QLineEdit(panel);
    Properties = new QLineEdit(panel);
    Pop = new QLineEdit(panel);
    const Field fields[] = {
        {Reference, "Night Flow Reference", "Reference", "Measurement Reference Number", false},
        {edDate, "Measurement Date", "edDate", "", false},
        {AZNP, "AZNP", "AZNP", "Average Night Zone Pressure", true},
        {MeasuredMinNF, "Measured Minimum Night Flow", "MeasuredMinNF",
         "Measured Minimum Night Flow", true},
        {MainLength, "Length of Mains (km)", "MainLength", "Mains Length", true},
        {Connections, "Number of Connections", "Connections", "Number of Connections", true},
        {Properties, "Number of Properties", "Properties", "Number of Properties", true},
        {Pop, "Residential Population", "Pop", "Population", true},
    };
    for (int i = 0; i < 8; ++i) {
        const Field& f = fields[i];
        const int line = i / 4;
        const int column = i % 4;
        QLabel* label = caption(QString::fromLatin1(f.caption), panel);
        f.box->setObjectName(QString::fromLatin1(f.name));
        // The cast gives null for the date picker, which keeps its own alignment.
        if (auto* edit = qobject_cast<QLineEdit*>(f.box))
            edit->setAlignment((f.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        Describe(label, f.box, QString::fromLatin1(f.hint));
        grid->addWidget(label, line * 2, column);
        grid->addWidget(f.box, line * 2 + 1, column);
        grid->setColumnStretch(column, 1);
    }
    grid->setRowMinimumHeight(2, 8);

    main->addStretch(1);
    SaveBtn = MakeDialogButton(this, QStringLiteral("SaveBtn"), QStringLiteral("OK"));
    CancelBtn = MakeDialogButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"));
    main->addLayout(ButtonStrip(SaveBtn, CancelBtn));

    connect(SaveBtn, &QPushButton::clicked, this, &TfrmZoneVariables::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmZoneVariables::CancelBtnClick);

    // The picker comes last although it stands second in the first line.
    SetTabOrder({CancelBtn, SaveBtn, Reference, AZNP, MeasuredMinNF, MainLength, Connections,
                 Properties, Pop, edDate});

    setClientSize(437, 175);
    CancelBtn->setFocus();
}

void TfrmZoneVariables::showEvent(QShowEvent* event) {
    // A restore by the window system is spontaneous and must not refill the boxes, or unsaved
    // typing would be lost.
    if (!event->spontaneous())
        FormShow();
    EditorDialog::showEvent(event);
}

std::optional<double> TfrmZoneVariables::pickerDay() const {
    const QDate date = edDate->date();
    // Tested before encoding, so the placeholder date never reaches EncodeDate.
    if (date <= NoDate)
        return std::nullopt;
    const double day = EncodeDate(date.year(), date.month(), date.day());
    // A date picked by the user can still encode to a number that the model reads as no date; it
    // is then reported as none as well.
    if (IsNoDate(day))
        return std::nullopt;
    return day;
}

void TfrmZoneVariables::setPickerDay(double day) {
    // The reverse of pickerDay: a number that means no date empties the picker.
    edDate->setDate(IsNoDate(day) ? NoDate : ToQDate(day));
}

void TfrmZoneVariables::FormShow() {
    const ZoneRec* zone = project_.Current();
    // Without a current zone the widgets keep what they last showed.
    if (!zone)
        return;
    const ZoneVariablesTexts t = ZoneVariablesFill(*zone);
    Reference->setText(Q(t.Reference));
    // A stored date that does not read is reported; the picker keeps its date and the other
    // boxes are filled all the same.
    Guarded(prompts_, this, [&] {
        // An empty result leaves the picker unchanged, while a day number that means no date
        // clears it through setPickerDay.
        if (const std::optional<double> day = StoredMeasureDate(*zone))
            setPickerDay(*day);
    });
    AZNP->setText(Q(t.AZNP));
    MeasuredMinNF->setText(Q(t.MeasuredMinNF));
    MainLength->setText(Q(t.MainLength));
    Connections->setText(Q(t.Connections));
    Properties->setText(Q(t.Properties));
    Pop->setText(Q(t.Pop));
}

void TfrmZoneVariables::SaveBtnClick() {
    const bool saved = Guarded(prompts_, this, [this] {
        if (!project_.Current())
            return;
        // Filled by position, so the order must match ZoneVariablesTexts. The date is not among
        // these texts; it is passed separately as a day number, or as none when the picker is
        // empty.
        const ZoneVariablesTexts t{
            S(Reference->text()),  S(AZNP->text()),        S(MeasuredMinNF->text()),
            S(MainLength->text()), S(Connections->text()), S(Properties->text()),
            S(Pop->text())};
        ZoneVariablesSave(project_, t, pickerDay());
    });
    // If Guarded reports failure, the dialog stays open with the entries intact.
    if (saved)
        accept();
}

void TfrmZoneVariables::CancelBtnClick() {
    reject();
}

} // namespace nivlaro
