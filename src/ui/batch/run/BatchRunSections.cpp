/*
 * Fills the tab's slots with the factories that build the run half's widgets; nothing is built
 * here, that happens when a slot is called with a context and a parent.
 */
#include "ui/batch/run/BatchRunSections.h"

#include "models/LocalModelStore.h"
#include "ui/batch/run/BatchContentSettings.h"
#include "ui/batch/run/BatchRunControls.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/run/BatchStatusSection.h"
#include "ui/batch/run/BatchTranslationSettings.h"

void BatchRunSections::fill(BatchTabSlots &slots) const
{
    // Settled once and captured by pointer, so the run controls' slot does not refer back to this
    // struct and works after it is gone; the store itself has to outlive the slot.
    LocalModelStore *store = models ? models : &LocalModelStore::shared();
    slots.statusSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchStatusSection(context, parent);
    };
    slots.runControls = [store](BatchTabContext context, bool guided, QWidget *parent) -> QWidget * {
        return new BatchRunControls(context, guided, *store, parent);
    };
    slots.subtitleModePicker = BatchContentSettings::subtitleContentBlock;
    slots.outputsChoice = BatchContentSettings::outputBlock;
    slots.extraSRTExport = BatchContentSettings::additionalSRTRow;
    slots.translationEngineRow = BatchTranslationSettings::translationControls;
    slots.chineseScriptPicker = BatchTranslationSettings::chineseScriptPicker;
    slots.showsChineseScriptPicker = BatchRunRules::isChineseTarget;
    slots.translationAndStyleSection = BatchTranslationSettings::translationAndStyleSection;
}
