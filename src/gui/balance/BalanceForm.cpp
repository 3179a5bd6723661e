/*
 * Builds the entry form of the water balance and moves its contents to and from texts by key. The
 * constructor lays out the period boxes and then one group box for each name in Groups, whose rows
 * come from balanceFormRows(); makeNumberBox enters every number box under its key in
 * numberBoxes_, and the tick boxes for defaults go into defaultBoxes_ under the key of the value
 * they replace. fill() and texts() walk these two maps, so a new row needs no code in either. The
 * edited signal reports the user's changes only: filling_ silences the widgets that also signal
 * when fill() sets them.
 */
#include "gui/balance/BalanceForm.h"

#include "gui/common/DialogHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nivlaro {

namespace {

// The groups from top to bottom. Each name must equal the group text of its rows in
// balanceFormRows(), since makeGroup picks the rows by it; a row with any other group gets no box.
constexpr const char* Groups[] = {"System input", "Authorized consumption", "Apparent losses",
                                  "System", "Costs"};

QString qs(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* headingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

BalanceForm::BalanceForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("balanceForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* period = new QGroupBox(QStringLiteral("Period"), this);
    period->setObjectName(QStringLiteral("periodGroup"));
    auto* periodGrid = new QGridLayout(period);
    nameBox_ = new QLineEdit(period);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    startBox_ = new QDateEdit(period);
    startBox_->setObjectName(QStringLiteral("startBox"));
    startBox_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    startBox_->setCalendarPopup(true);
    daysBox_ = new QSpinBox(period);
    daysBox_->setObjectName(QStringLiteral("daysBox"));
    daysBox_->setRange(1, MaximumBalanceDays);
    // Each box with its caption and hint. An ampersand in a caption marks the shortcut letter,
    // which should stay unique across the form, the Costs captions included.
    const std::pair<QWidget*, std::pair<const char*, const char*>> periodBoxes[] = {
        {nameBox_, {"System &name:", "The system or group of zones the balance covers"}},
        {startBox_, {"&First day:", "The first day of the period"}},
        {daysBox_, {"&Days:", "The length of the period in days, usually 365 or 366"}},
    };
    int row = 0;
    for (const auto& [box, texts] : periodBoxes) {
        auto* caption = new QLabel(qs(texts.first), period);
        caption->setObjectName(box->objectName() + QStringLiteral("Caption"));
        describe(caption, box, qs(texts.second));
        periodGrid->addWidget(caption, row, 0);
        periodGrid->addWidget(box, row, 1);
        ++row;
    }
    periodGrid->setColumnStretch(1, 1);
    layout->addWidget(period);
    for (const char* group : Groups)
        layout->addWidget(makeGroup(group));
    layout->addStretch(1);

    // textEdited comes from typing only, not from the setText in fill(), so no look at filling_ is
    // needed here.
    connect(nameBox_, &QLineEdit::textEdited, this, [this] { Q_EMIT edited(); });
    // dateChanged and valueChanged also come when the program sets the value, so without the check
    // fill() would report an edit nobody made.
    connect(startBox_, &QDateEdit::dateChanged, this, [this] {
        if (!filling_)
            Q_EMIT edited();
    });
    connect(daysBox_, &QSpinBox::valueChanged, this, [this] {
        if (!filling_)
            Q_EMIT edited();
    });
}

// Makes a number box and enters it in numberBoxes_, which is how fill(), texts() and boxFor()
// reach it. The width counts digits: 10 sets a minimum only, while 4 gives a minimum of 4 digits
// and a maximum of 8.
QLineEdit* BalanceForm::makeNumberBox(const std::string& key, const QString& accessibleName,
                                      const QString& hint, int width) {
    auto* box = new QLineEdit(this);
    box->setObjectName(toQString(key));
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(hint);
    box->setToolTip(hint);
    box->setAlignment(Qt::AlignRight);
    const int digit = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    box->setMinimumWidth(digit * width);
    if (width < 8) // the ± % and meter error boxes stay narrow; the volumes take the room
        box->setMaximumWidth(digit * (width + 4));
    numberBoxes_[key] = box;
    connect(box, &QLineEdit::textEdited, this, [this] { Q_EMIT edited(); });
    return box;
}

// Builds one group box from the rows whose group matches. The grid has the caption in column 0,
// the value in 1, the uncertainty in 2 and the meter error in 3. The object name drops the spaces,
// so "Apparent losses" becomes "ApparentlossesGroup".
QWidget* BalanceForm::makeGroup(const char* group) {
    auto* box = new QGroupBox(qs(group), this);
    box->setObjectName(toQString(std::string(group)).remove(QLatin1Char(' ')) +
                       QStringLiteral("Group"));
    auto* grid = new QGridLayout(box);
    bool anyUncertainty = false;
    bool anyMeterError = false;
    // Row 0 is left for the column headings, which can be chosen only after the loop has seen
    // which columns are in use.
    int row = 1;
    for (const BalanceFormRow& formRow : balanceFormRows()) {
        // Made a std::string so that the characters are compared, not the two pointers.
        if (std::string(formRow.group) != group)
            continue;
        anyUncertainty |= formRow.hasUncertainty;
        anyMeterError |= formRow.hasMeterError;
        const QString caption = qs(formRow.caption);
        const QString unit = qs(formRow.unit);
        auto* label = new QLabel(caption + (unit.isEmpty() ? "" : " (" + unit + ")") + ":", box);
        label->setObjectName(qs(formRow.key) + QStringLiteral("Caption"));
        // The parent given in makeNumberBox is the form; adding the box to the grid moves it into
        // the group box.
        QLineEdit* value =
            makeNumberBox(formKey(formRow, FormPart::Value), label->text(), qs(formRow.hint), 10);
        describe(label, value, qs(formRow.hint));
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        if (formRow.hasUncertainty)
            grid->addWidget(makeNumberBox(formKey(formRow, FormPart::Uncertainty),
                                          caption + QStringLiteral(" \u00b1 %"),
                                          QStringLiteral("The 95 % range in ± % of the figure"), 4),
                            row, 2);
        if (formRow.hasMeterError)
            grid->addWidget(
                makeNumberBox(formKey(formRow, FormPart::MeterError),
                              caption + QStringLiteral(" meter error (%)"),
                              QStringLiteral("The bulk meter's under-registration in %; "
                                             "negative where it reads high"),
                              4),
                row, 3);
        if (formRow.mayBeDefault) {
            // The tick box takes a row of its own under the value, across all four columns.
            ++row;
            auto* useDefault = new QCheckBox(toQString(defaultCaption(formRow)), box);
            const std::string key = formKey(formRow, FormPart::Value);
            useDefault->setObjectName(toQString(formRow.key) + QStringLiteral("Default"));
            useDefault->setAccessibleDescription(
                QStringLiteral("Use the standard share of the system input instead of a volume"));
            defaultBoxes_[key] = useDefault;
            grid->addWidget(useDefault, row, 0, 1, 4);
            // Ticking disables the value box but leaves its text, so unticking brings the typed
            // figure back. The enabling must happen during fill() too; only the signal is held
            // back then.
            connect(useDefault, &QCheckBox::toggled, this, [this, value](bool on) {
                value->setEnabled(!on);
                if (!filling_)
                    Q_EMIT edited();
            });
        }
        ++row;
    }
    if (anyUncertainty)
        grid->addWidget(headingLabel(std::string(group) == "Apparent losses"
                                         ? QStringLiteral("Value")
                                         : QStringLiteral("Volume"),
                                     box),
                        0, 1);
    if (anyUncertainty)
        grid->addWidget(headingLabel(QStringLiteral("± %"), box), 0, 2);
    if (anyMeterError)
        grid->addWidget(headingLabel(QStringLiteral("Meter error %"), box), 0, 3);
    // The currency and the country are no number boxes, so they are made by hand here, in the two
    // rows after the last cost, and fill() and texts() name them one by one.
    if (std::string(group) == "Costs") {
        currencyBox_ = new QLineEdit(box);
        currencyBox_->setObjectName(QStringLiteral("currencyBox"));
        auto* currencyCaption = new QLabel(QStringLiteral("C&urrency:"), box);
        describe(currencyCaption, currencyBox_,
                 QStringLiteral("The currency of the costs, e.g. EUR; it heads the cost line"));
        countryBox_ = new QComboBox(box);
        countryBox_->setObjectName(QStringLiteral("countryBox"));
        // The order matters: fill() selects Developing as index 1. The second text of each item is
        // the data that texts() returns, so the shown wording can change freely.
        countryBox_->addItem(QStringLiteral("Developed"), QStringLiteral("developed"));
        countryBox_->addItem(QStringLiteral("Developing"), QStringLiteral("developing"));
        auto* countryCaption = new QLabel(QStringLiteral("Countr&y for the band:"), box);
        describe(countryCaption, countryBox_,
                 QStringLiteral("The ILI's performance band: A below 2, B below 4, C below 8 in a "
                                "developed country; twice those in a developing one"));
        grid->addWidget(currencyCaption, row, 0);
        grid->addWidget(currencyBox_, row, 1);
        grid->addWidget(countryCaption, row + 1, 0);
        grid->addWidget(countryBox_, row + 1, 1);
        connect(currencyBox_, &QLineEdit::textEdited, this, [this] { Q_EMIT edited(); });
        // activated comes only from the user's choice, so setCurrentIndex in fill() stays silent.
        connect(countryBox_, &QComboBox::activated, this, [this] { Q_EMIT edited(); });
    }
    grid->setColumnStretch(1, 1);
    return box;
}

// Shows the inputs without emitting edited. Every number box is set, and one whose key has no text
// is emptied, so nothing of an earlier balance stays behind.
void BalanceForm::fill(const WaterBalanceInputs& inputs) {
    filling_ = true;
    const BalanceFormTexts texts = balanceFormTexts(inputs);
    nameBox_->setText(toQString(inputs.name));
    startBox_->setDate(QDate::fromString(toQString(inputs.start), Qt::ISODate));
    daysBox_->setValue(inputs.days);
    currencyBox_->setText(toQString(inputs.currency));
    countryBox_->setCurrentIndex(inputs.country == BalanceCountry::Developing ? 1 : 0);
    for (const auto& [key, box] : numberBoxes_) {
        const auto found = texts.find(key);
        // The word "default" stands for a ticked box and is not shown as a figure: the value box
        // is left empty and the tick disables it through the toggled handler.
        const bool isDefault = found != texts.end() && found->second == "default";
        box->setText(found == texts.end() || isDefault ? QString() : toQString(found->second));
        if (const auto check = defaultBoxes_.find(key); check != defaultBoxes_.end())
            check->second->setChecked(isDefault);
    }
    filling_ = false;
}

// Gives the form as it stands, unchecked: number boxes yield their text as typed, even when empty
// or no number. The date goes out as ISO text, such as 2024-01-31, whatever the display format.
BalanceFormTexts BalanceForm::texts() const {
    BalanceFormTexts texts;
    texts["name"] = toStdString(nameBox_->text());
    texts["start"] = toStdString(startBox_->date().toString(Qt::ISODate));
    texts["days"] = std::to_string(daysBox_->value());
    texts["currency"] = toStdString(currencyBox_->text());
    texts["country"] = toStdString(countryBox_->currentData().toString());
    for (const auto& [key, box] : numberBoxes_)
        texts[key] = toStdString(box->text());
    // Must follow the loop above, as it overwrites: a disabled box still holding "120" gives
    // "default" while its tick is set.
    for (const auto& [key, check] : defaultBoxes_)
        if (check->isChecked())
            texts[key] = "default";
    return texts;
}

// Finds the widget for a key, for number boxes, "start" and "days". Other keys, among them "name",
// "currency" and "country", give null, so the caller must test the result.
QWidget* BalanceForm::boxFor(const std::string& key) const {
    if (const auto found = numberBoxes_.find(key); found != numberBoxes_.end())
        return found->second;
    if (key == "start")
        return startBox_;
    if (key == "days")
        return daysBox_;
    return nullptr;
}

} // namespace nivlaro
