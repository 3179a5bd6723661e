#pragma once

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

// How the current zone's background losses come about, recomputed while the user types. The
// three loss coefficients are the project-wide ones.
class BackgroundLossesDialog : public EditorDialog {
    Q_OBJECT
public:
    BackgroundLossesDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void save();
    void cancel();
    void mainsLossChanged();
    void connectionLossChanged();
    void propertyLossChanged();
    void totalLossChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateMains();
    void updateConnections();
    void updateProperties();
    void updateTotals();
    template <class F> void change(F&& update);

    // While fillFromProject fills the boxes the handlers wait; the results are worked out once the
    // boxes are full, so one fault gives one message.
    bool filling_ = false;

    QLabel* zoneLabel_ = nullptr;
    QLabel* referenceLabel_ = nullptr;
    QLineEdit* pressureBox_ = nullptr;
    QLineEdit* mainsLengthBox_ = nullptr;
    QLineEdit* mainsLossBox_ = nullptr;
    QLineEdit* mainsLossesBox_ = nullptr;
    QLineEdit* connectionsBox_ = nullptr;
    QLineEdit* connectionLossBox_ = nullptr;
    QLineEdit* connectionLossesBox_ = nullptr;
    QLineEdit* propertiesBox_ = nullptr;
    QLineEdit* propertyLossBox_ = nullptr;
    QLineEdit* propertyLossesBox_ = nullptr;
    QLineEdit* totalAt50mBox_ = nullptr;
    QLineEdit* pressureFactorBox_ = nullptr;
    QLineEdit* lossesAtPressureBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
