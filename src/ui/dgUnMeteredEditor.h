#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/dgEntryEditor.h"

class QLineEdit;

namespace nivlaro {

// Edits one unmetered non-domestic entry (CurrentUnmetered) beside the normal night use
// dialog, with a live total.
class TdlgUnMeteredEditor : public EntryEditor {
    Q_OBJECT
public:
    TdlgUnMeteredEditor(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void UseChange();

protected:
    void fill(std::size_t zone, std::size_t entry) override;
    bool write(std::size_t zone, std::size_t entry) override;

private:
    QLineEdit* Description;
    QLineEdit* Number;
    QLineEdit* Use;
    QLineEdit* Total;
};

} // namespace nivlaro
