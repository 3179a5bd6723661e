#include "gui/zone/ZoneConstantsDialog.h"

#include "gui/common/ErrorGuard.h"
#include "model/EditorFigures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

namespace nivlaro {

namespace {

struct CoefficientLine {
    int group;
    const char* item;
    const char* low;
    const char* standard;
    const char* high;
    const char* box;
    const char* hint;
};

const char* const GroupTitles[] = {"Background Loss Parameters",
                                   "Equivalent Service Pipe Burst @ 50m",
                                   "Pressure Correction Factors", "Assessed Night Use"};
const char* const GroupNames[] = {"backgroundLossGroup", "burstGroup", "pressureFactorGroup",
                                  "nightUseGroup"};

// Top to bottom, as the boxes are stacked; the range figures are text only.
const CoefficientLine Lines[] = {
    {0, "Mains", "20", "40", "60", "mainsLossBox", "Mains Loss Coefficient"},
    {0, "Connections", "1", "3", "5", "connectionLossBox", "Connection Loss Coefficient"},
    {0, "Properties", "0.5", "1.0", "1.5", "propertyLossBox", "Property Loss Coefficient"},
    {1, "ESPB @ 50m (m\u00b3/hr)", "1", "1.6", "3", "burstsPerUnitBox",
     "Equivalent Service Pipe Burst @ 50m"},
    {2, "Background Leakage", "0.5", "1.5", "1.5", "backgroundFactorBox",
     "Background Leakage Pressure Correction Factor"},
    {2, "Burst Leakage", "0.5", "0.5", "1.5", "burstFactorBox",
     "Burst Leakage Pressure Correction Factor"},
    {3, "Population Active (%)", "0", "6", "10", "activePopulationBox", "Active Population"},
    {3, "Unit Consumption (litres/hr)", "0", "10", "20", "unitNightUseBox", "Unit Consumption"},
};

constexpr int RangeColumnWidth = 40;
constexpr int ValueColumnWidth = 64;

QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ZoneConstantsDialog::ZoneConstantsDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("zoneConstantsDialog"));
    setWindowTitle(QStringLiteral("Zone Constants"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(4);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->setContentsMargins(6, 2, 6, 3);
    auto* zoneCaption = new QLabel(QStringLiteral("Zone Number"), general);
    zoneNameBox_ = new QLineEdit(general);
    zoneNameBox_->setObjectName(QStringLiteral("zoneNameBox"));
    describe(zoneCaption, zoneNameBox_);
    generalLayout->addWidget(zoneCaption);
    generalLayout->addWidget(zoneNameBox_, 1);
    main->addWidget(general);

    QLineEdit** boxes[] = {&mainsLossBox_,        &connectionLossBox_,   &propertyLossBox_,
                           &burstsPerUnitBox_,    &backgroundFactorBox_, &burstFactorBox_,
                           &activePopulationBox_, &unitNightUseBox_};
    QGridLayout* grids[4] = {};
    int nextRow[4] = {};
    for (int g = 0; g < 4; ++g) {
        auto* group = new QGroupBox(QString::fromUtf8(GroupTitles[g]), this);
        group->setObjectName(QString::fromLatin1(GroupNames[g]));
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 0, 6, 3);
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(4);
        grid->addWidget(new QLabel(QStringLiteral("Item"), group), 0, 0, 2, 1);
        grid->addWidget(centred(QStringLiteral("Recommended Range"), group), 0, 1, 1, 3);
        grid->addWidget(centred(QStringLiteral("Low"), group), 1, 1);
        grid->addWidget(centred(QStringLiteral("Default"), group), 1, 2);
        grid->addWidget(centred(QStringLiteral("High"), group), 1, 3);
        grid->addWidget(centred(QStringLiteral("Value"), group), 0, 4, 2, 1);
        grid->setColumnStretch(0, 1);
        for (int c = 1; c <= 3; ++c)
            grid->setColumnMinimumWidth(c, RangeColumnWidth);
        grid->setColumnMinimumWidth(4, ValueColumnWidth);
        grids[g] = grid;
        nextRow[g] = 2;
        main->addWidget(group);
    }

    for (std::size_t i = 0; i < std::size(Lines); ++i) {
        const CoefficientLine& line = Lines[i];
        QGridLayout* grid = grids[line.group];
        QWidget* group = grid->parentWidget();
        const int row = nextRow[line.group]++;
        auto* item = new QLabel(QString::fromUtf8(line.item), group);
        auto* box = new QLineEdit(group);
        box->setObjectName(QString::fromLatin1(line.box));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(ValueColumnWidth);
        describe(item, box, QString::fromUtf8(line.hint));
        wrapAtBlanks(item);
        grid->addWidget(item, row, 0);
        grid->addWidget(centred(QString::fromLatin1(line.low), group), row, 1);
        grid->addWidget(centred(QString::fromLatin1(line.standard), group), row, 2);
        grid->addWidget(centred(QString::fromLatin1(line.high), group), row, 3);
        grid->addWidget(box, row, 4);
        *boxes[i] = box;
    }

    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    main->addLayout(buttonStrip(okButton_, cancelButton_));

    connect(okButton_, &QPushButton::clicked, this, &ZoneConstantsDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &ZoneConstantsDialog::cancel);

    setTabChain({okButton_, cancelButton_, zoneNameBox_, mainsLossBox_, connectionLossBox_,
                 propertyLossBox_, burstsPerUnitBox_, backgroundFactorBox_, burstFactorBox_,
                 activePopulationBox_, unitNightUseBox_});

    setClientSize(348, 530);
    keepControlsReachable(*this, okButton_);
    cancelButton_->setFocus();
}

void ZoneConstantsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromProject();
    EditorDialog::showEvent(event);
}

void ZoneConstantsDialog::fillFromProject() {
    guarded(prompts_, this, [this] {
        const ZoneConstantsTexts t = zoneConstantsFill(project_.constants);
        zoneNameBox_->setText(toQString(t.zoneName));
        mainsLossBox_->setText(toQString(t.mainsLosses));
        connectionLossBox_->setText(toQString(t.connectionLosses));
        propertyLossBox_->setText(toQString(t.propertyLosses));
        activePopulationBox_->setText(toQString(t.activePopulation));
        unitNightUseBox_->setText(toQString(t.unitNightUse));
        backgroundFactorBox_->setText(toQString(t.backgroundPressureFactor));
        burstFactorBox_->setText(toQString(t.burstPressureFactor));
        burstsPerUnitBox_->setText(toQString(t.equivalentBursts));
    });
}

ZoneConstantsTexts ZoneConstantsDialog::texts() const {
    return {toStdString(zoneNameBox_->text()),       toStdString(mainsLossBox_->text()),
            toStdString(connectionLossBox_->text()), toStdString(propertyLossBox_->text()),
            toStdString(burstsPerUnitBox_->text()),  toStdString(backgroundFactorBox_->text()),
            toStdString(burstFactorBox_->text()),    toStdString(activePopulationBox_->text()),
            toStdString(unitNightUseBox_->text())};
}

void ZoneConstantsDialog::save() {
    if (guarded(prompts_, this, [this] { zoneConstantsSave(project_, texts()); }))
        accept();
}

void ZoneConstantsDialog::cancel() {
    reject();
}

} // namespace nivlaro
