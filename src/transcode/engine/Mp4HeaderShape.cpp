#include "transcode/engine/Mp4HeaderShape.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Mp4HeaderShape {

namespace {

// A header larger than this is left to libavformat: a few hours of video
// hold a few megabytes of tables.
constexpr qint64 largestMovieBox = 64ll << 20;

using FourCC = std::array<char, 4>;

constexpr FourCC fourCC(const char (&text)[5])
{
    return {text[0], text[1], text[2], text[3]};
}

// Reads big-endian fields from a byte range, failing once past its end.
class Reader {
public:
    Reader(const char *data, qint64 size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    qint64 position() const { return position_; }
    qint64 remaining() const { return size_ - position_; }
    const char *here() const { return data_ + position_; }

    quint64 number(int bytes)
    {
        if (!ok_ || remaining() < bytes) {
            ok_ = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(data_[position_ + i]);
        position_ += bytes;
        return value;
    }
    FourCC code()
    {
        FourCC value{};
        if (!ok_ || remaining() < 4) {
            ok_ = false;
            return value;
        }
        std::memcpy(value.data(), here(), 4);
        position_ += 4;
        return value;
    }
    void skip(qint64 bytes)
    {
        if (!ok_ || bytes < 0 || remaining() < bytes) {
            ok_ = false;
            return;
        }
        position_ += bytes;
    }

private:
    const char *data_;
    qint64 size_;
    qint64 position_ = 0;
    bool ok_ = true;
};

// Where a header's bytes come from: the file itself, read a few bytes at
// a time where they are needed, or a movie box already in memory. The
// sample tables (most of a long file's header: every sample's size,
// position and time) are never read.
class Bytes {
public:
    virtual ~Bytes() = default;
    // Up to `count` bytes from `offset`; fewer at the end or on a failed read.
    virtual QByteArray at(qint64 offset, qint64 count) const = 0;
};

class MemoryBytes final : public Bytes {
public:
    explicit MemoryBytes(const QByteArray &data) : data_(data) {}
    QByteArray at(qint64 offset, qint64 count) const override { return data_.mid(offset, count); }

private:
    const QByteArray &data_;
};

class FileBytes final : public Bytes {
public:
    explicit FileBytes(const QString &path)
        // Never blocks on a pipe or device; only a regular file has a size.
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~FileBytes() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    qint64 size() const
    {
        struct stat status {};
        return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) ? qint64(status.st_size) : -1;
    }
    QByteArray at(qint64 offset, qint64 count) const override
    {
        QByteArray bytes(std::max<qint64>(count, 0), Qt::Uninitialized);
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + got, size_t(bytes.size() - got), off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        return bytes;
    }

private:
    int fd_;
};

struct Box {
    FourCC type{};
    qint64 body = 0; // where the body starts
    qint64 size = 0; // of the body
};

struct BoxHeader {
    FourCC type{};
    qint64 headerSize = 0;
    qint64 length = 0; // header included
};

// The box header at the reader's position, in a space of which `available`
// bytes are left from there; nothing when the box would not fit in it.
std::optional<BoxHeader> boxHeader(Reader &reader, qint64 available)
{
    const qint64 start = reader.position();
    quint64 length = reader.number(4);
    BoxHeader header;
    header.type = reader.code();
    if (length == 1)
        length = reader.number(8);
    else if (length == 0)
        length = quint64(available);
    header.headerSize = reader.position() - start;
    if (!reader.ok() || length < quint64(header.headerSize) || length > quint64(available))
        return std::nullopt;
    header.length = qint64(length);
    return header;
}

// The child boxes of a body, in order; empty with `ok` false when one
// runs past the body's end. Only the boxes' headers are read.
QList<Box> children(const Bytes &bytes, const Box &parent, bool *ok)
{
    QList<Box> boxes;
    qint64 position = parent.body;
    const qint64 end = parent.body + parent.size;
    while (end - position >= 8) {
        const QByteArray headerBytes = bytes.at(position, std::min<qint64>(16, end - position));
        Reader reader(headerBytes.constData(), headerBytes.size());
        const std::optional<BoxHeader> header = boxHeader(reader, end - position);
        if (!header) {
            *ok = false;
            return {};
        }
        boxes.append({header->type, position + header->headerSize, header->length - header->headerSize});
        position += header->length;
    }
    return boxes;
}

// The first `count` bytes of a box's body (all of it when shorter): the
// fields the reader needs lie at the start.
QByteArray leading(const Bytes &bytes, const Box &box, qint64 count)
{
    return bytes.at(box.body, std::min(count, box.size));
}

const Box *find(const QList<Box> &boxes, FourCC type)
{
    for (const Box &box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

// Timescale and duration of an mvhd or mdhd body; nothing when damaged.
std::optional<std::pair<quint64, quint64>> timescaleAndDuration(const Bytes &bytes, const Box &box)
{
    // Version and flags, two times, the timescale and a duration: 32 bytes
    // at most (version 1).
    const QByteArray fields = leading(bytes, box, 32);
    Reader reader(fields.constData(), fields.size());
    const quint64 version = reader.number(1);
    reader.skip(3);
    const int field = version == 1 ? 8 : 4;
    reader.skip(2 * field); // creation and modification times
    const quint64 timescale = reader.number(4);
    quint64 duration = reader.number(field);
    if (!reader.ok() || version > 1)
        return std::nullopt;
    // All ones: the length is not known.
    if (duration == (field == 8 ? ~quint64(0) : quint64(0xffffffff)))
        duration = 0;
    return std::make_pair(timescale, duration);
}

bool isHEVC(FourCC codec)
{
    return codec == fourCC("hvc1") || codec == fourCC("hev1") || codec == fourCC("dvh1") || codec == fourCC("dvhe");
}

// Picture codecs whose tracks libavformat reads as they stand: anything else
// (encrypted or restricted entries, rarer codecs) is left to it.
bool isCommonPictureCodec(FourCC codec)
{
    static const FourCC common[] = {fourCC("avc1"), fourCC("avc3"), fourCC("mp4v"), fourCC("av01"),
                                    fourCC("vp09"), fourCC("jpeg"), fourCC("mjpa"), fourCC("apch"),
                                    fourCC("apcn"), fourCC("apcs"), fourCC("apco"), fourCC("ap4h")};
    if (isHEVC(codec))
        return true;
    for (const FourCC &known : common)
        if (known == codec)
            return true;
    return false;
}

bool isSubtitleHandler(FourCC handler)
{
    return handler == fourCC("sbtl") || handler == fourCC("subt") || handler == fourCC("text")
           || handler == fourCC("clcp");
}

struct Track {
    FourCC handler{};
    FourCC codec{};
    quint64 timescale = 0;
    quint64 duration = 0;
    quint64 samples = 0;
    // From the edit list, in the movie's timescale: the empty time before
    // the first edit that shows media, and the length all such edits show.
    bool edited = false;
    quint64 leadingEmpty = 0;
    quint64 shown = 0;
};

// Reads an "elst" body into the track; false when it is damaged.
bool readEdits(const Bytes &bytes, const Box &elst, Track *track)
{
    const QByteArray edits = leading(bytes, elst, elst.size);
    Reader reader(edits.constData(), edits.size());
    const quint64 version = reader.number(1);
    reader.skip(3);
    const quint64 count = reader.number(4);
    if (!reader.ok() || version > 1)
        return false;
    const int field = version == 1 ? 8 : 4;
    bool mediaSeen = false;
    for (quint64 entry = 0; entry < count; ++entry) {
        const quint64 segment = reader.number(field);
        const quint64 mediaTime = reader.number(field);
        reader.skip(4); // rate
        if (!reader.ok())
            return false;
        const bool empty = mediaTime == (field == 8 ? ~quint64(0) : quint64(0xffffffff));
        if (empty && !mediaSeen)
            track->leadingEmpty += segment;
        if (!empty) {
            mediaSeen = true;
            track->shown += segment;
        }
    }
    track->edited = true;
    return true;
}

std::optional<Track> readTrack(const Bytes &bytes, const Box &trak)
{
    bool ok = true;
    const QList<Box> trackBoxes = children(bytes, trak, &ok);
    const Box *mdia = find(trackBoxes, fourCC("mdia"));
    if (!ok || !mdia)
        return std::nullopt;
    const QList<Box> mediaBoxes = children(bytes, *mdia, &ok);
    const Box *hdlr = find(mediaBoxes, fourCC("hdlr"));
    const Box *mdhd = find(mediaBoxes, fourCC("mdhd"));
    if (!ok || !hdlr || !mdhd)
        return std::nullopt;

    Track track;
    const QByteArray handlerFields = leading(bytes, *hdlr, 12);
    Reader handler(handlerFields.constData(), handlerFields.size());
    handler.skip(8); // version, flags and the component type
    track.handler = handler.code();
    const auto timing = timescaleAndDuration(bytes, *mdhd);
    if (!handler.ok() || !timing)
        return std::nullopt;
    track.timescale = timing->first;
    track.duration = timing->second;
    if (const Box *edts = find(trackBoxes, fourCC("edts"))) {
        const QList<Box> editBoxes = children(bytes, *edts, &ok);
        const Box *elst = find(editBoxes, fourCC("elst"));
        if (!ok || (elst && !readEdits(bytes, *elst, &track)))
            return std::nullopt;
    }
    if (track.handler != fourCC("vide") && track.handler != fourCC("soun"))
        return track;

    const Box *minf = find(mediaBoxes, fourCC("minf"));
    if (!minf)
        return std::nullopt;
    const QList<Box> infoBoxes = children(bytes, *minf, &ok);
    const Box *stbl = find(infoBoxes, fourCC("stbl"));
    if (!ok || !stbl)
        return std::nullopt;
    const QList<Box> tableBoxes = children(bytes, *stbl, &ok);
    const Box *stsd = find(tableBoxes, fourCC("stsd"));
    const Box *stsz = find(tableBoxes, fourCC("stsz"));
    const Box *stz2 = find(tableBoxes, fourCC("stz2"));
    if (!ok || !stsd || (!stsz && !stz2))
        return std::nullopt;
    // Version and flags, the entry count, the first entry's size and codec.
    const QByteArray descriptionFields = leading(bytes, *stsd, 16);
    Reader descriptions(descriptionFields.constData(), descriptionFields.size());
    descriptions.skip(4);
    if (descriptions.number(4) < 1)
        return std::nullopt;
    descriptions.skip(4); // the first entry's size
    track.codec = descriptions.code();
    // Version and flags, the common size (or field size), the count.
    const QByteArray sizeFields = leading(bytes, stsz ? *stsz : *stz2, 12);
    Reader sizes(sizeFields.constData(), sizeFields.size());
    sizes.skip(8); // version, flags, and the common size (or field size)
    track.samples = sizes.number(4);
    if (!descriptions.ok() || !sizes.ok())
        return std::nullopt;
    return track;
}

std::optional<OutputCheck::Shape> movieShape(const Bytes &bytes, const Box &moov)
{
    bool ok = true;
    const QList<Box> movie = children(bytes, moov, &ok);
    const Box *mvhd = find(movie, fourCC("mvhd"));
    // Fragments carry samples outside this header.
    if (!ok || !mvhd || find(movie, fourCC("mvex")))
        return std::nullopt;
    const auto movieTiming = timescaleAndDuration(bytes, *mvhd);
    if (!movieTiming)
        return std::nullopt;

    // Cover art in user data becomes a stream where libavformat meets it:
    // met before a track, it would shift that track's number.
    bool metadataSeen = false;
    for (const Box &box : movie) {
        if (box.type == fourCC("udta") || box.type == fourCC("meta"))
            metadataSeen = true;
        else if (box.type == fourCC("trak") && metadataSeen)
            return std::nullopt;
    }

    OutputCheck::Shape shape;
    double longestStream = 0;
    int index = 0;
    for (const Box &box : movie) {
        if (box.type != fourCC("trak"))
            continue;
        const std::optional<Track> track = readTrack(bytes, box);
        if (!track)
            return std::nullopt;
        const bool video = track->handler == fourCC("vide");
        const bool audio = track->handler == fourCC("soun");
        if (video || audio) {
            // libavformat would have to read packets to learn these.
            if (track->samples == 0 || track->duration == 0 || track->timescale == 0)
                return std::nullopt;
            longestStream = std::max(longestStream, double(track->duration) / double(track->timescale));
        }
        if ((video || audio || isSubtitleHandler(track->handler)) && track->timescale > 0) {
            // The edit list places the media on the movie's timeline; one
            // that shows nothing is read as absent, as libavformat does.
            double start = 0;
            double length = double(track->duration) / double(track->timescale);
            if (track->edited && track->shown > 0 && movieTiming->first > 0) {
                start = double(track->leadingEmpty) / double(movieTiming->first);
                length = double(track->shown) / double(movieTiming->first);
            }
            if (length > 0)
                shape.streamTimes.insert(index, {start, start + length});
        }
        if (video) {
            if (!isCommonPictureCodec(track->codec))
                return std::nullopt;
            shape.hasVideo = true;
            shape.videoStreams << index;
            if (isHEVC(track->codec))
                shape.hevcVideoStreams << index;
        } else if (audio) {
            shape.hasAudio = true;
            shape.audioStreams << index;
        }
        ++index;
    }
    if (movieTiming->first > 0 && movieTiming->second > 0)
        shape.duration = double(movieTiming->second) / double(movieTiming->first);
    else
        shape.duration = longestStream;
    return shape;
}

} // namespace

std::optional<OutputCheck::Shape> parse(const QByteArray &movieBox)
{
    const MemoryBytes bytes(movieBox);
    bool ok = true;
    const QList<Box> top = children(bytes, Box{{}, 0, movieBox.size()}, &ok);
    if (!ok || top.size() != 1 || top.first().type != fourCC("moov"))
        return std::nullopt;
    return movieShape(bytes, top.first());
}

std::optional<OutputCheck::Shape> read(const QString &absolutePath)
{
    const FileBytes file(absolutePath);
    const qint64 fileSize = file.isOpen() ? file.size() : -1;
    qint64 position = 0;
    bool first = true;
    while (position + 8 <= fileSize) {
        const QByteArray header = file.at(position, 16);
        if (header.size() < 8)
            return std::nullopt;
        Reader reader(header.constData(), header.size());
        const std::optional<BoxHeader> box = boxHeader(reader, fileSize - position);
        if (!box)
            return std::nullopt;
        const FourCC type = box->type;
        const qint64 length = box->length;
        // Only what an MP4 or QuickTime file starts with; anything else is
        // some other kind of file.
        static const FourCC openers[] = {fourCC("ftyp"), fourCC("moov"), fourCC("mdat"), fourCC("free"),
                                         fourCC("skip"), fourCC("wide"), fourCC("pnot")};
        if (first && std::find(std::begin(openers), std::end(openers), type) == std::end(openers))
            return std::nullopt;
        first = false;
        if (type == fourCC("moof"))
            return std::nullopt;
        if (type == fourCC("moov")) {
            if (length > largestMovieBox)
                return std::nullopt;
            return movieShape(file, Box{type, position + box->headerSize, length - box->headerSize});
        }
        position += length;
    }
    return std::nullopt;
}

} // namespace Mp4HeaderShape
