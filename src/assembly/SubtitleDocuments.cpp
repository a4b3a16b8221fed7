/*
 * Builds a factory for subtitle documents, separating what each document owns from what they
 * share.
 */
#include "assembly/SubtitleDocuments.h"

#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"
#include "translation/KeyringCredentialStore.h"

std::function<std::shared_ptr<SubtitleState>()> makeSubtitleDocuments()
{
    // Created once outside the lambda; copies of the returned function hold the same store and
    // keep it alive.
    auto credentials = std::make_shared<KeyringCredentialStore>();
    return [credentials]() -> std::shared_ptr<SubtitleState> {
        return std::make_shared<SubtitleState>(std::make_shared<BatchingSubtitleTranslator>(),
                                               std::make_shared<DeepLDocumentService>(), credentials);
    };
}
