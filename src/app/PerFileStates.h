#pragma once

#include <QtGlobal>

// The per-file documents the application model keeps by item id. The
// subtitle and cut-editing areas provide the real models; these interfaces
// hold the place of their types until then.

// One subtitle document with its own translator, translation cache and
// credential store.
class SubtitleStateModel {
public:
    virtual ~SubtitleStateModel() = default;
};

// The kept and removed segments of one file.
class EditStateModel {
public:
    virtual ~EditStateModel() = default;
    // The duration, in seconds, the state was made for.
    virtual double sourceDuration() const = 0;
};

class PlaceholderSubtitleState final : public SubtitleStateModel {
};

class PlaceholderEditState final : public EditStateModel {
public:
    explicit PlaceholderEditState(double duration) : duration_(duration) {}
    double sourceDuration() const override { return duration_; }

private:
    double duration_;
};
