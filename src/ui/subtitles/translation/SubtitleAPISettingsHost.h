#pragma once

class LocalModelStore;
class SubtitlePanelState;
class SubtitleTranslationRun;
class TranslationCredentialDrafts;

// What the API settings content reads from the view that shows it and what
// it asks that view to do: the document's translation run (whose provider
// the content shows), the view's shared state and drafts, the offline
// model's whereabouts, and the sheets it leads to.
class SubtitleAPISettingsHost {
public:
    // The document's translation run, whose provider the content shows.
    virtual SubtitleTranslationRun &shownRun() const = 0;
    virtual SubtitlePanelState &panelState() const = 0;
    virtual TranslationCredentialDrafts &credentialDrafts() const = 0;
    virtual LocalModelStore &localModels() const = 0;
    // Read each time the content is built, never watched.
    virtual bool usesSiblingBackend() const = 0;
    virtual bool isHyMT2ModelPresent() const = 0;

    virtual void openProviderSignup() = 0;
    virtual void saveAndCloseAPISettings() = 0;
    virtual void downloadHyMT2FromSettings() = 0;
    virtual void probeHyMT2() = 0;

protected:
    ~SubtitleAPISettingsHost() = default;
};
