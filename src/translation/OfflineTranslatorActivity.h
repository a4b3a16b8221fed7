#pragma once

// What the rest of the program may ask of the offline translator without
// knowing its engine: whether a call is running, and to let its model go.
// The translator registers itself once it exists; until then nothing runs.
class OfflineTranslatorActivity {
public:
    virtual ~OfflineTranslatorActivity() = default;
    // Calls running now; safe from the main thread.
    virtual int activeCalls() const = 0;
    // Stops what runs and frees the loaded model; returns when it is freed.
    virtual void cancelAndUnload() = 0;

    // The registered translator, or nullptr.
    static OfflineTranslatorActivity *shared();
    static void setShared(OfflineTranslatorActivity *translator);
};
