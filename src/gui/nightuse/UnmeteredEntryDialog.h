#pragma once

#include "gui/common/Prompts.h"
#include "gui/nightuse/EntryDialog.h"
#include "model/Project.h"

class QLineEdit;

namespace nivlaro {

// Edits one unmetered non-domestic entry (currentUnmetered) beside the normal night use
// dialog, with a live total.
class UnmeteredEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    UnmeteredEntryDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void useChange();

protected:
    void fill(std::size_t zone, std::size_t entry) override;
    bool write(std::size_t zone, std::size_t entry) override;

private:
    QLineEdit* description_;
    QLineEdit* number_;
    QLineEdit* use_;
    QLineEdit* total_;
};

} // namespace nivlaro
