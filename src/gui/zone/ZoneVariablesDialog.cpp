/*
 * Edits the current zone's measurement and infrastructure values through text boxes and a date
 * picker that can be empty. Showing the dialog runs fillFromProject, which turns the zone into
 * texts; typed changes then live in the widgets alone until OK runs save, which hands the texts
 * and the picker's day to zoneVariablesSave. Cancel closes the dialog without touching the
 * project. Dates cross between picker and model as day numbers, with NoDate as the picker's sign
 * for an empty field, so pickerDay and setPickerDay translate between NoDate and the model's idea
 * of a missing date.
 */
#include "gui/zone/ZoneVariablesDialog.h"

#include "gui/common/ErrorGuard.h"
#include "model/DateText.h"
#include "model/EditorFigures.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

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
        // NoDate as the selection means nothing is chosen yet. setCurrentPage moves only the
        // visible month and leaves the selection alone, so opening the calendar does not by itself
        // give the zone a date.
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
    // The order of these calls matters. The range has to include NoDate before setDate uses it,
    // since Qt's default minimum lies in 1752, and the popup has to be switched on before a
    // calendar widget is accepted. Qt shows the special text when the value equals the minimum,
    // which is why NoDate is the lower end; the text is a blank because an empty one would turn
    // the feature off.
    explicit MeasureDatePicker(QWidget* parent) : QDateEdit(parent) {
        setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        setDateRange(NoDate, QDate(9999, 12, 31));
        setSpecialValueText(QStringLiteral(" "));
        setCalendarPopup(true);
        setCalendarWidget(new MeasureDateCalendar(this));
        setDate(NoDate);
    }

protected:
    // Tab leaves the picker at once, as in every other box; the arrow keys and "/" move
    // between day, month and year.
    bool focusNextPrevChild(bool next) override {
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): past the date edit's own field stepping
        return QWidget::focusNextPrevChild(next);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down;
        // A digit goes on to QDateEdit after today's date is set, so it types over the selected
        // day and leaves the current month and year in place. An arrow key returns early, so the
        // first press shows today itself and not the day beside it. With Alt held the key goes to
        // QDateEdit and the picker stays empty here.
        if (date() == NoDate && (digit || step) && !(event->modifiers() & Qt::AltModifier)) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
            if (step)
                return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

// decodeDate drops the fraction and holds the year within 1 to 9999, so the result is a valid
// QDate later than NoDate. Day 45000.5 gives 15/03/2023.
QDate toQDate(double day) {
    const CalendarDate d = decodeDate(day);
    return QDate(d.year, d.month, d.day);
}

// Bottom alignment keeps a one-line caption next to its box when a neighbour in the same row wraps
// onto two lines.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setWordWrap(true);
    return label;
}

} // namespace

ZoneVariablesDialog::ZoneVariablesDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("zoneVariablesDialog"));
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

    // box is a plain QWidget pointer so that the date picker can share the table with the line
    // edits; right marks the numeric boxes.
    struct Field {
        QWidget* box;
        const char* caption;
        const char* name;
        const char* hint;
        bool right;
    };
    referenceBox_ = new QLineEdit(panel);
    dateBox_ = new MeasureDatePicker(panel);
    pressureBox_ = new QLineEdit(panel);
    minimumNightFlowBox_ = new QLineEdit(panel);
    mainsLengthBox_ = new QLineEdit(panel);
    connectionsBox_ = new QLineEdit(panel);
    propertiesBox_ = new QLineEdit(panel);
    populationBox_ = new QLineEdit(panel);
    const Field fields[] = {
        {referenceBox_, "Night Flow Reference", "referenceBox", "Measurement Reference Number",
         false},
        {dateBox_, "Measurement Date", "dateBox", "", false},
        {pressureBox_, "AZNP", "pressureBox", "Average Night Zone Pressure", true},
        {minimumNightFlowBox_, "Measured Minimum Night Flow", "minimumNightFlowBox",
         "Measured Minimum Night Flow", true},
        {mainsLengthBox_, "Length of Mains (km)", "mainsLengthBox", "Mains Length", true},
        {connectionsBox_, "Number of Connections", "connectionsBox", "Number of Connections", true},
        {propertiesBox_, "Number of Properties", "propertiesBox", "Number of Properties", true},
        {populationBox_, "Residential Population", "populationBox", "Population", true},
    };
    for (int i = 0; i < 8; ++i) {
        const Field& f = fields[i];
        const int line = i / 4;
        const int column = i % 4;
        QLabel* label = caption(QString::fromLatin1(f.caption), panel);
        f.box->setObjectName(QString::fromLatin1(f.name));
        // The cast gives null for the date picker, which therefore keeps its own alignment.
        if (auto* edit = qobject_cast<QLineEdit*>(f.box))
            edit->setAlignment((f.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        describe(label, f.box, QString::fromLatin1(f.hint));
        grid->addWidget(label, line * 2, column);
        grid->addWidget(f.box, line * 2 + 1, column);
        grid->setColumnStretch(column, 1);
    }
    grid->setRowMinimumHeight(2, 8);

    main->addStretch(1);
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    main->addLayout(buttonStrip(okButton_, cancelButton_));

    connect(okButton_, &QPushButton::clicked, this, &ZoneVariablesDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &ZoneVariablesDialog::cancel);

    // The picker comes last although it stands second in the first line.
    setTabChain({cancelButton_, okButton_, referenceBox_, pressureBox_, minimumNightFlowBox_,
                 mainsLengthBox_, connectionsBox_, propertiesBox_, populationBox_, dateBox_});

    setClientSize(437, 175);
    keepControlsReachable(*this, okButton_);
    cancelButton_->setFocus();
}

void ZoneVariablesDialog::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Refilling then would overwrite what the user has typed, so only a show made by the
    // program reloads the zone.
    if (!event->spontaneous())
        fillFromProject();
    EditorDialog::showEvent(event);
}

std::optional<double> ZoneVariablesDialog::pickerDay() const {
    const QDate date = dateBox_->date();
    // NoDate has to be caught first because encodeDate throws for years below 1.
    if (date <= NoDate)
        return std::nullopt;
    const double day = encodeDate(date.year(), date.month(), date.day());
    // 30/12/1899 is day 0, which the model reads as no date, so choosing it gives the same result
    // as an empty picker.
    if (isNoDate(day))
        return std::nullopt;
    return day;
}

// Numbers that truncate to 0, such as 0.75, empty the picker; toQDate alone would show them as
// 30/12/1899.
void ZoneVariablesDialog::setPickerDay(double day) {
    dateBox_->setDate(isNoDate(day) ? NoDate : toQDate(day));
}

void ZoneVariablesDialog::fillFromProject() {
    const ZoneRecord* zone = project_.current();
    if (!zone)
        return;
    const ZoneVariablesTexts t = zoneVariablesFill(*zone);
    referenceBox_->setText(toQString(t.reference));
    // A stored date that does not read is reported; the picker keeps its date and the other
    // boxes are filled all the same.
    guarded(prompts_, this, [&] {
        if (const std::optional<double> day = storedMeasureDate(*zone))
            setPickerDay(*day);
    });
    pressureBox_->setText(toQString(t.averageZoneNightPressure));
    minimumNightFlowBox_->setText(toQString(t.measuredMinimumNightFlow));
    mainsLengthBox_->setText(toQString(t.mainsLength));
    connectionsBox_->setText(toQString(t.connections));
    propertiesBox_->setText(toQString(t.properties));
    populationBox_->setText(toQString(t.population));
}

void ZoneVariablesDialog::save() {
    const bool saved = guarded(prompts_, this, [this] {
        // Returning here keeps a missing zone from reaching zoneVariablesSave, which would throw
        // for it.
        if (!project_.current())
            return;
        // The texts are matched to ZoneVariablesTexts by position, and as they are all strings a
        // swapped pair would compile unnoticed. Keep the order used by zoneVariablesFill.
        const ZoneVariablesTexts t{
            toStdString(referenceBox_->text()),        toStdString(pressureBox_->text()),
            toStdString(minimumNightFlowBox_->text()), toStdString(mainsLengthBox_->text()),
            toStdString(connectionsBox_->text()),      toStdString(propertiesBox_->text()),
            toStdString(populationBox_->text())};
        zoneVariablesSave(project_, t, pickerDay());
    });
    // Unless guarded returns true, the dialog stays open with the typed texts still in its boxes.
    if (saved)
        accept();
}

void ZoneVariablesDialog::cancel() {
    reject();
}

} // namespace nivlaro
