#include "outputs/fmGraph.h"

namespace nivlaro {

TfrmGraph::TfrmGraph(Project& project, Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), prompts_(prompts) {
}

} // namespace nivlaro
