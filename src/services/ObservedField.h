#pragma once

#include <QObject>
#include <QThread>

// Sets an observed field and announces it only on a real change, so what
// follows the signal never refreshes for a value that stayed the same.
template <typename Owner, typename T>
void assignObserved(Owner &owner, T &field, const T &value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(owner.*changed)();
}

// The same for a model confined to the thread it lives on (the main thread
// for every document and its parts): a setter called from elsewhere is the
// caller's fault, caught in debug builds.
template <typename Owner, typename T>
void assignConfined(Owner &owner, T &field, const T &value, void (Owner::*changed)())
{
    Q_ASSERT_X(QThread::currentThread() == owner.thread(), "assignConfined",
               "an observed model is set on its own thread only");
    assignObserved(owner, field, value, changed);
}
