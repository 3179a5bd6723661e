#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include <QWidget>

namespace nivlaro {

// Placeholder until the window is built.
class TfrmGraph : public QWidget {
    Q_OBJECT
public:
    TfrmGraph(Project& project, Prompts& prompts, QWidget* parent = nullptr);

private:
    Project& project_;
    Prompts& prompts_;
};

} // namespace nivlaro
