#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include <QDialog>

namespace nivlaro {

// Placeholder until the window is built.
class TfrmReport : public QDialog {
    Q_OBJECT
public:
    TfrmReport(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    int Start = 0;
    int Finish = 0;
private:
    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
