#pragma once

// What the application model and the start-up task need of the watch-folder
// automation. The watch area provides the real manager.
class WatchFolderManaging {
public:
    virtual ~WatchFolderManaging() = default;
    // Starts watching when the stored configuration is enabled and names a
    // workspace; otherwise only updates the status. Never reports failure.
    virtual void startIfEnabled() = 0;
};

class NullWatchFolderManager final : public WatchFolderManaging {
public:
    void startIfEnabled() override {}
};
