#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QString>

class QWidget;

// The translation service, the target language, the Chinese script
// conversion and the service check; and the classic page's "翻译与样式"
// section that holds them with the extra subtitle files row.
namespace BatchTranslationSettings {

// Stores the provider and drops the last check's message.
void chooseProvider(BatchTabContext context, TranslationProviderID provider);
// Stores the target, drops the check's message, lets stages follow the disk.
void chooseTargetLanguage(BatchTabContext context, const QString &displayName);
// Stores the script mode, nothing else.
void chooseScriptMode(BatchTabContext context, ChineseScriptConversion::Mode mode);
// Asks the batch list whether the chosen service works now.
void checkTranslation(BatchTabContext context);

// The provider and target pickers, the check button and its message.
QWidget *translationControls(BatchTabContext context, QWidget *parent);
// Shown only for a Chinese target.
QWidget *chineseScriptPicker(BatchTabContext context, QWidget *parent);
QWidget *translationAndStyleSection(BatchTabContext context, QWidget *parent);

} // namespace BatchTranslationSettings
