#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"

#include <QMainWindow>

namespace nivlaro {

class RandomGenerator;

// Placeholder until the window is built.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(Project& project, Prompts& prompts, RandomGenerator& random, QWidget* parent = nullptr);

private:
    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
