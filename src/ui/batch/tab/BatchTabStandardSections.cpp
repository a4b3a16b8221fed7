#include "ui/batch/tabkit/BatchTabSlots.h"

#include "ui/batch/list/BatchListSections.h"
#include "ui/batch/outputs/BatchOutputSections.h"
#include "ui/batch/prerun/BatchPreRunCheckSheet.h"
#include "ui/batch/run/BatchRunSections.h"
#include "ui/batch/style/BatchStyleSections.h"

BatchTabSlots BatchTabSlots::standard()
{
    BatchTabSlots made;
    made.preRunCheckSheet = BatchPreRunCheckSheet::present;
    // Without a desktop, prompts or windows the list reveals, saves and
    // opens nothing; the application fills the list's sections again with them.
    BatchListSections{}.fill(made);
    BatchRunSections{}.fill(made);
    BatchStyleSections{}.fill(made);
    BatchOutputSections{}.fill(made);
    return made;
}
