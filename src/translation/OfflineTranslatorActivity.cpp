/*
 * Keeps the registered translator in one atomic pointer; storing a new one neither deletes nor
 * takes ownership of the old.
 */
#include "translation/OfflineTranslatorActivity.h"

#include <atomic>

namespace {
std::atomic<OfflineTranslatorActivity *> registered{nullptr};
}

OfflineTranslatorActivity *OfflineTranslatorActivity::shared() { return registered.load(); }

void OfflineTranslatorActivity::setShared(OfflineTranslatorActivity *translator) { registered.store(translator); }
