#pragma once

#include <QString>

// Han text in the interface is drawn with Noto Sans CJK in the variant of the
// interface language. Without this, Qt's own fallback for Han characters
// follows the process locale and often lands on a serif face (AR PL UMing on
// a stock Debian), so the same window mixes type styles. A language code from
// AppLanguage::appliedCode(); does nothing without a GUI application.
void applyInterfaceFont(const QString &languageCode);
