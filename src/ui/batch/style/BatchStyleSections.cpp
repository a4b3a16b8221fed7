/*
 * Fills the tab's layout slot with a factory that builds the section when called.
 */
#include "ui/batch/style/BatchStyleSections.h"

#include "ui/batch/style/BatchLayoutSection.h"

void BatchStyleSections::fill(BatchTabSlots &slots) const
{
    slots.layoutSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchLayoutSection(context, parent);
    };
}
