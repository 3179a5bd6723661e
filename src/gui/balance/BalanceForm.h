#pragma once
// The water balance's inputs as a form: the period, each volume with its ± % (and a bulk
// meter's error, or the standard default where there is one), the system and the costs.
// It holds texts only; the engine makes the balance of them.

#include "analysis/WaterBalanceForm.h"

#include <QWidget>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace nivlaro {

class BalanceForm : public QWidget {
    Q_OBJECT
public:
    explicit BalanceForm(QWidget* parent = nullptr);

    // Every box filled from inputs; emits nothing.
    void fill(const WaterBalanceInputs& inputs);
    BalanceFormTexts texts() const;
    // The box of a form key ("ownSources.volume"), or null.
    QWidget* boxFor(const std::string& key) const;

Q_SIGNALS:
    // The user changed a box.
    void edited();

private:
    QWidget* makeGroup(const char* group);
    QLineEdit* makeNumberBox(const std::string& key, const QString& accessibleName,
                             const QString& hint, int width);

    QLineEdit* nameBox_ = nullptr;
    QDateEdit* startBox_ = nullptr;
    QSpinBox* daysBox_ = nullptr;
    QLineEdit* currencyBox_ = nullptr;
    QComboBox* countryBox_ = nullptr;
    std::map<std::string, QLineEdit*> numberBoxes_;
    std::map<std::string, QCheckBox*> defaultBoxes_; // by the row's volume key
    bool filling_ = false;
};

} // namespace nivlaro
