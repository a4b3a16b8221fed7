#pragma once

#include <QUrl>

#include <memory>

// Wakes the sibling application with a job's launch address.
class SiblingLauncher {
public:
    virtual ~SiblingLauncher() = default;
    // True once the address has been handed on; says nothing about whether
    // the sibling started. False when it could not be handed on at all.
    virtual bool open(const QUrl &address) = 0;

    // Opens the address with the desktop's handler of the sibling's URL
    // scheme, and only when that handler is the sibling's own desktop entry:
    // another program registered for the scheme gets no job folders.
    static std::shared_ptr<SiblingLauncher> desktop();
};
