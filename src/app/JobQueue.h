#pragma once

// The conversion queue the application model owns and every workspace
// reaches through it. The transcode area provides the real queue; until it
// does, the model holds this empty stand-in so that its shape stays fixed.
class QueueManaging {
public:
    virtual ~QueueManaging() = default;
};

class NullQueueManager final : public QueueManaging {
};
