#pragma once

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace nivlaro {

struct LeakageConstantsTexts;
struct ZoneConstantsTexts;

// The project-wide constants: the zone name and the eight coefficients, each beside its
// recommended range; on a second page the constants of daily leakage (private pipes, the
// typical pressure day, the stated uncertainties).
class ZoneConstantsDialog : public EditorDialog {
    Q_OBJECT
public:
    ZoneConstantsDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZoneConstantsTexts texts() const;
    LeakageConstantsTexts leakageTexts() const;
    void buildLeakagePage();
    void profileChoiceChanged();
    void showNightDayFactors(); // as the page's texts stand
    void switchPage();

    QLineEdit* zoneNameBox_ = nullptr;
    QLineEdit* mainsLossBox_ = nullptr;
    QLineEdit* connectionLossBox_ = nullptr;
    QLineEdit* propertyLossBox_ = nullptr;
    QLineEdit* burstsPerUnitBox_ = nullptr;
    QLineEdit* backgroundFactorBox_ = nullptr;
    QLineEdit* burstFactorBox_ = nullptr;
    QLineEdit* activePopulationBox_ = nullptr;
    QLineEdit* unitNightUseBox_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    QWidget* leakagePage_ = nullptr;
    QLineEdit* privatePipeBox_ = nullptr;
    QComboBox* profileChoice_ = nullptr;
    QTableWidget* profileGrid_ = nullptr;
    QLineEdit* typedFactorBox_ = nullptr;
    QLabel* nightDayFactorsLabel_ = nullptr;
    QComboBox* dailyExponentsChoice_ = nullptr;
    QLineEdit* nightFlowPercentBox_ = nullptr;
    QLineEdit* backgroundPercentBox_ = nullptr;
    QLineEdit* nightUsePercentBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
