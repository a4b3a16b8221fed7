#pragma once

#include <QObject>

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
