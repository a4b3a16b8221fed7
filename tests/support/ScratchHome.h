#pragma once

#include <QTemporaryDir>

#include <memory>

// Points the XDG data, config and cache folders at a private scratch folder
// for the whole test program, so no test writes logs, settings, caches or
// Trash entries into the real home. Made first thing in main(). A test
// program that builds a fuller sandbox of its own before main() runs (it
// sets KLEMVO_TEST_SANDBOX) is left as it is.
class ScratchHome {
public:
    ScratchHome();

private:
    std::unique_ptr<QTemporaryDir> folder_;
};
