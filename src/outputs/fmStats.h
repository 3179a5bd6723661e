#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include <QDialog>

namespace nivlaro {
class RandomGenerator;
// Placeholder until the window is built.
class TfrmStats : public QDialog {
    Q_OBJECT
public:
    TfrmStats(Project& project, Prompts& prompts, RandomGenerator& random, QWidget* parent = nullptr);

private:
    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
