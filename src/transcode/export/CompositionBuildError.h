#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QString>

// Why the kept ranges of a cut could not be laid out. Derives from
// QException so it crosses QFuture boundaries with its type intact.
class CompositionBuildError : public QException {
public:
    enum class Kind { emptyResult, sourceUnreadable };

    explicit CompositionBuildError(Kind kind);

    static CompositionBuildError emptyResult() { return CompositionBuildError(Kind::emptyResult); }
    static CompositionBuildError sourceUnreadable() { return CompositionBuildError(Kind::sourceUnreadable); }

    Kind kind() const { return kind_; }
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }

    bool operator==(const CompositionBuildError &other) const { return kind_ == other.kind_; }

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    CompositionBuildError *clone() const override { return new CompositionBuildError(*this); }

private:
    Kind kind_;
    QByteArray what_;
};
