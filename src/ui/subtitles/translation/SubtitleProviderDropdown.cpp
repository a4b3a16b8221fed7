/*
 * Builds a dropdown bound both ways to a document's translation run. Choosing an entry calls
 * setSelectedProvider() on the run, and the run's selectedProviderChanged signal rewrites the
 * dropdown's title, so the title follows the run and not the click. The callbacks hold the run
 * through a QPointer and do nothing once it is gone.
 */
#include "ui/subtitles/translation/SubtitleProviderDropdown.h"

#include "services/Localization.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/widgets/Dropdown.h"

#include <QMenu>
#include <QPointer>

namespace SubtitleProviderDropdown {

namespace {

// The dropdown's title: the provider's row among the choosable ones, else
// the identifier the document holds.
QString providerTitle(TranslationProviderID provider)
{
    for (const TranslationProviderInfo &row : TranslationProviderInfo::selectable())
        if (row.id == provider)
            return row.displayName;
    return rawValue(provider);
}

} // namespace

// No parent is given to the dropdown, so the caller has to place it in a widget or delete it.
Dropdown *make(SubtitleTranslationRun &translation, const ControlMetrics &metrics)
{
    QPointer<SubtitleTranslationRun> guarded(&translation);
    auto *dropdown = new Dropdown(providerTitle(translation.selectedProvider()), metrics,
                                  localized("选择翻译服务商"), [guarded](QMenu &menu) {
                                      if (!guarded)
                                          return;
                                      // The current provider is read while the menu is being
                                      // filled, so the marked entry matches the run at that
                                      // moment.
                                      for (const TranslationProviderInfo &row :
                                           TranslationProviderInfo::selectable()) {
                                          // The document's setter ignores the provider it already has.
                                          QAction *entry = DropdownItem::add(
                                              menu, row.displayName, row.id == guarded->selectedProvider(),
                                              [guarded, id = row.id] {
                                                  // Checked again because the click comes later than
                                                  // the filling. The id is captured by value, so the
                                                  // entry does not depend on the loop's row.
                                                  if (guarded)
                                                      guarded->setSelectedProvider(id);
                                              });
                                          entry->setObjectName(QStringLiteral("provider.") + rawValue(row.id));
                                      }
                                  });
    dropdown->setObjectName(QStringLiteral("subtitleProviderDropdown"));
    // With the dropdown as context the connection ends when it is deleted, which keeps the
    // captured pointer valid.
    QObject::connect(&translation, &SubtitleTranslationRun::selectedProviderChanged, dropdown, [dropdown, guarded] {
        if (!guarded)
            return;
        dropdown->setText(providerTitle(guarded->selectedProvider()));
        // A new title may have another width; this makes the surrounding layout ask for the size
        // again.
        dropdown->updateGeometry();
    });
    return dropdown;
}

} // namespace SubtitleProviderDropdown
