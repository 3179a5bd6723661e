#pragma once

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

struct ZoneConstantsTexts;

// The project-wide constants: the zone name and the eight coefficients, each beside its
// recommended range.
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

    QLineEdit* zoneNameBox_ = nullptr;
    QLineEdit* mainsLossBox_ = nullptr;
    QLineEdit* connectionLossBox_ = nullptr;
    QLineEdit* propertyLossBox_ = nullptr;
    QLineEdit* burstsPerUnitBox_ = nullptr;
    QLineEdit* backgroundFactorBox_ = nullptr;
    QLineEdit* burstFactorBox_ = nullptr;
    QLineEdit* activePopulationBox_ = nullptr;
    QLineEdit* unitNightUseBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
