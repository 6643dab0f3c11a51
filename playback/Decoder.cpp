#include "Decoder.h"

#include "playback/Downloader.h"
#include "playback/LocalFile.h"
#include "playback/OrviFormat.h"
#include "playback/Player.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QRandomGenerator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>

namespace {

// Size of the custom reader's buffer; also the distance from the downloaded
// end below which the reader stops to wait for bytes.
constexpr int IoBufferSize = 131072;
constexpr qint64 MiB = 1048576;
constexpr int PollMs = 50;  // how often a wait looks at the stop and jump requests
constexpr int SourceFlags = AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT;

QByteArray Latin(const QString &text)
{
    return text.toLatin1();
}

// Creates and initialises one named filter of graph; the codes tell which
// step failed.
AVFilterContext *Filter(AVFilterGraph *graph, const char *filter, const char *name,
                        const QString &args, int allocCode, int initCode)
{
    AVFilterContext *context = avfilter_graph_alloc_filter(graph, avfilter_get_by_name(filter), name);
    if (!context)
        throw EX(allocCode);
    const QByteArray bytes = Latin(args);
    const int result = avfilter_init_str(context, args.isNull() ? nullptr : bytes.constData());
    if (result < 0)
        throw EX(initCode, result);
    return context;
}

void Link(AVFilterContext *from, AVFilterContext *to, int code)
{
    const int result = avfilter_link(from, 0, to, 0);
    if (result < 0)
        throw EX(code, result);
}

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

Decoder::Decoder(int build)
    : player(new Player([this](int run, AVFrame *frame) { Present(run, frame); },
                        [this](int run, int error) {
                            // The output failed: the run ends, and says why.
                            Cancel(run);
                            emit Error(run, 4, error, QString());
                        },
                        [this](int run) { emit Silent(run); })),
      downloader(new Downloader([this] { DlTimeEmit(); }, &file, build))
{
    av_log_set_level(AV_LOG_QUIET);
    qRegisterMetaType<AVFrame *>("AVFrame*");
    packet.reset(av_packet_alloc());
    videoFrame.reset(av_frame_alloc());
    audioFrame.reset(av_frame_alloc());
    moveToThread(this);
    start(QThread::TimeCriticalPriority);
}

Decoder::~Decoder()
{
    Stop();
    quit();
    wait();
    delete player;
    delete downloader;
}

int Decoder::Queue(const Lesson &lesson, int resumeSecond, const PlaySettings &settings)
{
    ++pendingStarts;
    const int run = ++lastRun;
    QMetaObject::invokeMethod(
        this,
        [this, run, lesson, resumeSecond, settings] {
            START(run, lesson, resumeSecond, settings);
            --pendingStarts;
        },
        Qt::QueuedConnection);
    return run;
}

void Decoder::Stop()
{
    Cancel(lastRun);
    player->Stop();
}

bool Decoder::Stopping() const
{
    const int run = currentRun;
    return run == 0 || run <= cancelledRun;
}

int Decoder::Run() const
{
    return currentRun;
}

void Decoder::Cancel(int run)
{
    int cancelled = cancelledRun;
    while (cancelled < run && !cancelledRun.compare_exchange_weak(cancelled, run)) {
    }
}

bool Decoder::Cancelled() const
{
    return Stopping();
}

void Decoder::START(int run, const Lesson &lesson, int resumeSecond, const PlaySettings &settings)
{
    // Stopped before it came up: nothing of it may start. A later run
    // already queued behind this one was asked for after it, so this one
    // would only be stopped again before it shows.
    if (run <= cancelledRun || pendingStarts > 1)
        return;
    Begin(run, settings);
    try {
        OpenFile(lesson.file, lesson.fetch);
        {
            QMutexLocker lock(&dlLock);
            fileSize = lesson.size;
        }
        Fetch(lesson);
        if (Cancelled())
            throw EX(0);
        Open();
        Streams();
        opened = true;
        emit Started(run, videoCodec ? videoCodec->width : 0, videoCodec ? videoCodec->height : 0);
        Resume(resumeSecond);
        while (!Cancelled() && Pass()) {
        }
    } catch (const EX &ex) {
        if (!Cancelled())
            emit Error(run, ex.code, ex.subcode, ex.text);
    }
    End();
}

void Decoder::Begin(int run, const PlaySettings &settings)
{
    currentRun = run;
    conf = settings;
    fetchRun = 0;
    deliver = &Decoder::ToPlayer;
    starving = &Decoder::PlayerShort;
    seekRequest = false;
    stepRequest = false;
    pictureBase = 0;
    stepping = -1;
    stepHeld = false;
    cutFrom = -1;
    cutPicture = -1;
    loopsLeft = -1;
    loopsDone = false;
    seeked = false;
    rewind = false;
    ended = false;
    readPosition = 0;
    {
        QMutexLocker lock(&dlLock);
        downloadScanIndex = 0;
    }
    videoFrames = 0;
    downloadedSeconds = -1;
    lastSecond = -1;
    durationSeconds = -1;
    pictureRate = 0;
    failure.reset();
    // Scale, rate and volume requests made before the run stay pending:
    // the first pass of the loop applies them.
    emit Playing(run, -1, false);
}

void Decoder::OpenFile(const QString &path, bool fetch)
{
    QMutexLocker lock(&downloader->fileLock);
    filePath = path;  // a file opened from a descriptor forgets its name
    if (path.isEmpty())
        throw EX(11, QFileDevice::OpenError);
    // A file nothing serves is only read: an empty one made here would
    // stand for the lesson as if it were on its way.
    if (!fetch && !QFileInfo::exists(path))
        throw EX(kMissing);
    // Never through a link planted in the course folder: the fetcher
    // appends to and truncates this file. Only a regular file is read.
    const QFileDevice::FileError error =
        fetch ? LocalFile::Open(file, path, QIODevice::ReadWrite) : LocalFile::OpenRead(file, path);
    if (error != QFileDevice::NoError)
        throw EX(11, error);
}

void Decoder::Fetch(const Lesson &lesson)
{
    const qint64 have = file.size();
    fetchRun = downloader->Begin(have);
    // A file nothing serves is played as it is, unless it is empty or
    // shorter than its size: then no fetch could ever complete it.
    if (!lesson.fetch && (have == 0 || have < fileSize))
        throw EX(kMissing);
    if (have >= fileSize)
        return;  // complete: nothing to fetch
    const LocalFile::Room room = LocalFile::Space(filePath, fileSize - have);
    if (room.missing > 0)
        throw EX(14, int(room.missing / MiB), room.volume + QChar(0x200E));
    // START does not wait for the first bytes: the reader waits for
    // whatever is not on disk yet.
    downloader->Fetch(fetchRun, Hosts(lesson.hosts), lesson.server, lesson.remote, fileSize);
}

QList<int> Decoder::Hosts(int mask)
{
    if (mask <= 0)
        mask = 1;
    QList<int> hosts;
    for (int bit = 0; bit < 10; ++bit)
        if (mask & (1 << bit))
            hosts.append(bit);
    // Fisher-Yates from the last element down.
    for (int k = hosts.size() - 1; k > 0; --k) {
        const quint64 r = QRandomGenerator::global()->generate();
        hosts.swapItemsAt(k, int((quint64(k + 1) * r) >> 32));
    }
    return hosts;
}

void Decoder::Streams()
{
    durationSeconds = int(format->duration / 1000000);
    // The player learns before it starts whether pictures come: without a
    // sound device they play silently, where a sound lesson fails.
    lessonPictures = false;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        lessonPictures = lessonPictures || Playable(format->streams[i]);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream *stream = format->streams[i];
        // A video record without a single picture in the index would leave
        // the lesson waiting for a picture that never comes after every
        // jump: such a lesson is played as the sound lesson it is.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            PreAud(stream);
        else if (Playable(stream))
            PreVid(stream);
        if (Cancelled())
            throw EX(0);
    }
}

bool Decoder::Playable(AVStream *stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && avformat_index_get_entries_count(stream) > 0;
}

void Decoder::Resume(int resumeSecond)
{
    // Only from what is on disk, and not within the last 30 s, where
    // resuming would only show the end.
    if (DlTimeEmit() > resumeSecond && durationSeconds - resumeSecond >= 31) {
        seekTarget = resumeSecond;
        if (resumeSecond != 0)
            seekRequest = true;
    }
}

void Decoder::Open()
{
    format.reset(avformat_alloc_context());
    if (!format)
        throw EX(600);
    auto *buffer = static_cast<unsigned char *>(av_malloc(IoBufferSize));
    if (buffer)
        io.reset(avio_alloc_context(buffer, IoBufferSize, 0, this, &Decoder::Read, nullptr, &Decoder::Seek));
    if (!io) {
        av_free(buffer);
        throw EX(601);
    }
    format->pb = io.get();
    // avformat_open_input frees the context when it fails.
    AVFormatContext *context = format.release();
    int result = avformat_open_input(&context, "", OrviFormat::Input(), nullptr);
    format.reset(context);
    Rethrow();
    if (result < 0)
        throw EX(602, result);
    result = avformat_find_stream_info(format.get(), nullptr);
    Rethrow();
    if (result < 0)
        throw EX(603, result);
    OrviFormat::Info info;
    packetMicros = OrviFormat::Describe(format.get(), &info) ? info.D : 0;
}

void Decoder::OpenAudio(AVStream *stream)
{
    audioStream = stream;
    {
        QMutexLocker lock(&dlLock);
        audioTimeBase[0] = stream->time_base.num;
        audioTimeBase[1] = stream->time_base.den;
        audioIndexCount = avformat_index_get_entries_count(stream);
    }
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw EX(640);
    audioCodec.reset(avcodec_alloc_context3(codec));
    if (!audioCodec)
        throw EX(641);
    int result = avcodec_parameters_to_context(audioCodec.get(), stream->codecpar);
    if (result < 0)
        throw EX(642, result);
    audioCodec->thread_count = 1;
    result = avcodec_open2(audioCodec.get(), codec, nullptr);
    if (result < 0)
        throw EX(643, result);
}

void Decoder::AudioGraph(int sampleRate, const QString &sampleFormat, int channels)
{
    audioGraph.reset(avfilter_graph_alloc());
    if (!audioGraph)
        throw EX(644);
    audioGraph->nb_threads = 1;
    AVFilterGraph *graph = audioGraph.get();
    const AVCodecContext *codec = audioCodec.get();

    // The container leaves the channel order open; the decoder usually
    // knows it from its configuration, else the usual layout for the count.
    quint64 mask = 0;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        mask = codec->ch_layout.u.mask;
    } else {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, codec->ch_layout.nb_channels);
        if (layout.order == AV_CHANNEL_ORDER_NATIVE)
            mask = layout.u.mask;
        av_channel_layout_uninit(&layout);
    }
    const char *formatName = av_get_sample_fmt_name(codec->sample_fmt);
    audioIn = Filter(graph, "abuffer", "ain",
                     QString("sample_rate=%1:sample_fmt=%2:channel_layout=0x%3:time_base=%4/%5")
                         .arg(codec->sample_rate)
                         .arg(QString::fromLatin1(formatName ? formatName : "none"))
                         .arg(mask, 0, 16)
                         .arg(audioTimeBase[0])
                         .arg(audioTimeBase[1]),
                     645, 646);
    AVFilterContext *tempo = Filter(graph, "atempo", "atempo",
                                    QString("tempo=%1").arg(rate.load(), 0, 'g', -1), 647, 648);
    AVFilterContext *gain = Filter(graph, "volume", "avolume",
                                   QString("volume=%1").arg((conf.aamp + 1) * volume.load(), 0, 'g', -1),
                                   649, 650);
    AVFilterContext *output = Filter(graph, "aformat", "aformat",
                                     QString("sample_rates=%1:sample_fmts=%2:channel_layouts=%3c")
                                         .arg(sampleRate)
                                         .arg(sampleFormat)
                                         .arg(channels),
                                     651, 652);
    audioOut = Filter(graph, "abuffersink", "aout", QString(), 653, 654);
    Link(audioIn, tempo, 655);
    Link(tempo, gain, 656);
    Link(gain, output, 657);
    Link(output, audioOut, 658);
    const int result = avfilter_graph_config(graph, nullptr);
    if (result < 0)
        throw EX(659, result);
}

QAudioDeviceInfo Decoder::OutputDevice(const PlaySettings &confs)
{
    QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    // The stock setting names no real device; listing them all (the sound
    // system's pseudo-devices included) costs a large part of a lesson's start.
    if (confs.adevice == QLatin1String("Default Output Device") && !device.isNull())
        return device;
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    for (const QAudioDeviceInfo &candidate : devices)
        if (candidate.realm() == QLatin1String("default") && candidate.deviceName() == confs.adevice)
            device = candidate;
    // Qt's sound service reaches the sound server once, when the program
    // first asks for a device, and never again: with no server then it
    // offers no device for good. A server started since (the learner turned
    // the sound on) is reached through ALSA's bridge to it, which connects
    // anew at every opening; without a server that opening fails too.
    if (device.isNull()) {
        for (const QAudioDeviceInfo &candidate : devices)
            if (candidate.realm() == QLatin1String("alsa") && candidate.deviceName() == QLatin1String("pulse"))
                device = candidate;
    }
    return device;
}

QString Decoder::OutputFormat(const PlaySettings &confs, const QAudioFormat &preferred, int channels,
                              QAudioFormat *format)
{
    QAudioFormat chosen = preferred;
    chosen.setCodec(QStringLiteral("audio/pcm"));
    chosen.setChannelCount(confs.amono ? 1 : channels);
    if (confs.arate != 0)
        chosen.setSampleRate(confs.arate);
    else if (chosen.sampleRate() <= 0)
        // A missing device prefers nothing; with a usable rate the graph
        // still builds and the failure is the output's own (error 4, with
        // its help page) rather than a graph error.
        chosen.setSampleRate(44100);
    if (confs.asample == QLatin1String("Int16")) {
        chosen.setSampleType(QAudioFormat::SignedInt);
        chosen.setSampleSize(16);
    } else if (confs.asample == QLatin1String("Int32")) {
        chosen.setSampleType(QAudioFormat::SignedInt);
        chosen.setSampleSize(32);
    } else if (confs.asample == QLatin1String("Float")) {
        chosen.setSampleType(QAudioFormat::Float);
    } else if (confs.asample == QLatin1String("UInt8")) {
        chosen.setSampleType(QAudioFormat::UnSignedInt);
    }

    QString name;
    switch (chosen.sampleType()) {
    case QAudioFormat::SignedInt:
        if (chosen.sampleSize() == 32) {
            name = QStringLiteral("s32");
        } else {
            chosen.setSampleSize(16);
            name = QStringLiteral("s16");
        }
        break;
    case QAudioFormat::UnSignedInt:
        chosen.setSampleSize(8);
        name = QStringLiteral("u8");
        break;
    case QAudioFormat::Float:
        chosen.setSampleSize(32);
        name = QStringLiteral("flt");
        break;
    default:
        chosen.setSampleType(QAudioFormat::SignedInt);
        chosen.setSampleSize(16);
        name = QStringLiteral("s16");
        break;
    }
    *format = chosen;
    return name;
}

void Decoder::PreAud(AVStream *stream)
{
    OpenAudio(stream);
    const QAudioDeviceInfo device = OutputDevice(conf);
    QAudioFormat output;
    const QString name = OutputFormat(conf, device.preferredFormat(), audioCodec->ch_layout.nb_channels, &output);
    AudioGraph(output.sampleRate(), name, output.channelCount());

    player->wait();  // two player runs never overlap
    player->device = device;
    player->format = output;
    player->decoderRun = currentRun;
    player->paintRgb = !conf.vgpu;
    player->pictures = lessonPictures;
    player->running = true;
    player->playing = true;
    player->start(QThread::TimeCriticalPriority);
}

void Decoder::PreVid(AVStream *stream)
{
    videoStream = stream;
    const AVRational fps = stream->avg_frame_rate;
    pictureRate = fps.num > 0 && fps.den > 0 ? av_q2d(fps) : 0.0;
    videoTimeBase[0] = stream->time_base.num;
    videoTimeBase[1] = stream->time_base.den;
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw EX(610);
    videoCodec.reset(avcodec_alloc_context3(codec));
    if (!videoCodec)
        throw EX(611);
    int result = avcodec_parameters_to_context(videoCodec.get(), stream->codecpar);
    if (result < 0)
        throw EX(612, result);
    videoCodec->thread_count = 1;
    videoCodec->thread_type = FF_THREAD_FRAME;
    result = avcodec_open2(videoCodec.get(), codec, nullptr);
    if (result < 0)
        throw EX(613, result);

    videoGraph.reset(avfilter_graph_alloc());
    if (!videoGraph)
        throw EX(614);
    AVFilterGraph *graph = videoGraph.get();
    graph->thread_type = AVFILTER_THREAD_SLICE;
    graph->nb_threads = conf.vgpu ? 1 : 4;
    const AVCodecContext *context = videoCodec.get();
    videoIn = Filter(graph, "buffer", "vin",
                     QString("width=%1:height=%2:pix_fmt=%3:sar=%4/%5:time_base=%6/%7")
                         .arg(context->width)
                         .arg(context->height)
                         .arg(int(context->pix_fmt))
                         .arg(context->sample_aspect_ratio.num)
                         .arg(context->sample_aspect_ratio.den)
                         .arg(videoTimeBase[0])
                         .arg(videoTimeBase[1]),
                     615, 616);
    videoOut = Filter(graph, "buffersink", "vout", QString(), 623, 624);
    if (conf.vgpu) {
        Link(videoIn, videoOut, 631);
    } else {
        const char *flags = conf.vquality == 3 ? "neighbor" : conf.vquality == 2 ? "bilinear" : "bicubic";
        AVFilterContext *scale = Filter(graph, "scale", "vscale",
                                        QString("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
                                            .arg(scaleWidth.load())
                                            .arg(scaleHeight.load())
                                            .arg(QLatin1String(flags)),
                                        625, 626);
        // Pictures wait for their sound as 8-bit 4:2:0 at the screen's size
        // (1.5 bytes a pixel); the presentation thread makes them RGB32 as
        // each goes out. A lesson already at that size and format passes
        // through without a copy.
        AVFilterContext *pixels = Filter(graph, "format", "vformat", QStringLiteral("pix_fmts=yuv420p|yuvj420p"),
                                         716, 627);
        Link(videoIn, scale, 628);
        Link(scale, pixels, 629);
        Link(pixels, videoOut, 630);
    }
    result = avfilter_graph_config(graph, nullptr);
    if (result < 0)
        throw EX(632, result);
    PictureTime();
}

void Decoder::PictureTime()
{
    // Below 1x every picture is kept and each stays longer on screen; above
    // it pictures are thinned to about the lesson's own rate.
    const AVRational fps = videoStream ? videoStream->avg_frame_rate : AVRational{0, 1};
    const double seconds = fps.num > 0 && fps.den > 0 ? double(fps.den) / fps.num : 0.04;
    player->frameMicros = int(seconds * 1e6 / qMin(rate.load(), 1.0));
}

bool Decoder::Pass()
{
    const int result = Next();
    if (result >= 0) {
        ended = false;
        Dispatch();
        return !Cancelled();
    }
    if (Cancelled())
        return false;
    if (result == AVERROR(EAGAIN))
        return true;  // the reader gave up for a jump, or a packet was incomplete
    if (result != AVERROR_EOF)
        throw EX(706, result);
    // A repeat reaching to the end turns back there.
    if (Repeating())
        LoopBack(repeatFrom);
    else
        LessonEnd();
    return true;
}

int Decoder::Next()
{
    // A jump of the window's overrides a pending step or rewind.
    if (seekRequest) {
        stepRequest = false;
        Jump();
    } else if (stepRequest.exchange(false)) {
        StepTo();
    } else if (rewind) {
        Rewind();
    }
    Commands();
    av_packet_unref(packet.get());
    const int result = av_read_frame(format.get(), packet.get());
    Rethrow();
    return result;
}

void Decoder::Dispatch()
{
    const bool sound = audioStream && packet->stream_index == audioStream->index;
    // The sound before a step's picture would only be skipped.
    if (stepping >= 0 && sound)
        return;
    // The first sound packet past the repeat's end turns back to its start.
    const qint64 a = repeatFrom;
    const qint64 b = repeatTo;
    if (sound && a >= 0 && b > a && PacketSample(packet->pts) >= SampleAt(b)) {
        LoopBack(a);
        return;
    }
    if (audioStream && packet->stream_index == audioStream->index)
        AudioPacket();
    else if (videoStream && packet->stream_index == videoStream->index)
        VideoPacket();
}

void Decoder::LessonEnd()
{
    // Still at the end it reported (the rewind or a jump found nothing
    // after it): idle until a stop or a jump instead of reading the end
    // again at full speed.
    if (ended) {
        msleep(PollMs);
        return;
    }
    // Let the player play out what it holds. A jump or step asked for
    // meanwhile is carried out by the next pass, and the lesson has not ended.
    const auto drained = [this] {
        while (!Cancelled() && !seekRequest && !stepRequest && player->running && player->Queued() > 0)
            msleep(PollMs);
        return !Cancelled() && !seekRequest && !stepRequest;
    };
    if (!drained())
        return;
    // The pictures the video decoder still holds back for their order are
    // the lesson's last ones; a step may be waiting for one of them.
    if (videoCodec && avcodec_send_packet(videoCodec.get(), nullptr) >= 0) {
        while (!Cancelled() && avcodec_receive_frame(videoCodec.get(), videoFrame.get()) >= 0)
            Picture();
        if (!drained())
            return;
    }
    // A step's picture at the end stays while paused: the lesson ends once
    // it plays on.
    if (stepHeld && !player->playing) {
        msleep(PollMs);
        return;
    }
    ended = true;
    emit Playing(currentRun, -2, false);
    if (player->running)
        player->Play(false);
    // Rewound to the start, where it stays paused.
    if (opened && downloadedSeconds >= 0) {
        rewind = true;
        player->Flush();
    }
}

void Decoder::Jump()
{
    AVStream *stream = videoStream ? videoStream : audioStream;
    const int *timeBase = videoStream ? videoTimeBase : audioTimeBase;
    int64_t target = timeBase[0] ? int64_t(seekTarget) * timeBase[1] / timeBase[0] : 0;
    if (stream->duration > 0 && target > stream->duration)
        target = stream->duration;
    if (target < 0)
        target = 0;
    // Sound alone may resume at any packet; pictures only at a seek point.
    av_seek_frame(format.get(), stream->index, target, videoStream ? seekMode.load() : AVSEEK_FLAG_ANY);
    Rethrow();
    Flushed();
    pictureBase = VideoBefore(OrviFormat::Cursor(format.get()));
    seekRequest = false;
}

void Decoder::Step(int picture)
{
    stepTarget = picture;
    stepRequest = true;
    // The loop may be waiting for room in the player's queue.
    player->Flush();
}

int Decoder::PictureOf(const AVFrame *frame)
{
    return frame && frame->opaque ? int(reinterpret_cast<intptr_t>(frame->opaque) - 1) : -1;
}

void Decoder::Repeat(qint64 a, qint64 b)
{
    repeatTo = a >= 0 ? b : -1;
    repeatFrom = a >= 0 && b > a ? a : -1;
    // The turn back decodes up to a group of pictures before it hands
    // anything over: more sound waits queued meanwhile.
    player->cushionMicros = repeatFrom >= 0 ? Player::kRepeatCushionMicros : Player::kCushionMicros;
}

bool Decoder::Repeating() const
{
    const qint64 a = repeatFrom;
    return a >= 0 && repeatTo > a;
}

qint64 Decoder::SampleAt(qint64 us) const
{
    const int rate = audioCodec ? audioCodec->sample_rate : 0;
    return rate > 0 ? us * rate / 1000000 : 0;
}

qint64 Decoder::PacketSample(int64_t pts) const
{
    // The container times a sound packet by the packets before it, each
    // holding the codec's frame of samples: counted in those, the place is
    // exact where the rounded time per packet would drift.
    const int frame = audioCodec ? audioCodec->frame_size : 0;
    if (frame > 0 && packetMicros > 0)
        return pts / packetMicros * frame;
    return SampleAt(pts);
}

AVFrame *Decoder::Trim(qint64 start)
{
    AVFrame *frame = audioFrame.get();
    const qint64 count = frame->nb_samples;
    qint64 from = start;
    qint64 to = start + count;
    if (cutFrom >= 0)
        from = qMax(from, cutFrom);
    const qint64 a = repeatFrom;
    const qint64 b = repeatTo;
    if (a >= 0 && b > a)
        to = qMin(to, SampleAt(b));
    if (to <= from)
        return nullptr;
    cutFrom = -1;
    AVFrame *kept = frame;
    if (from != start || to != start + count) {
        if (!trimmed)
            trimmed.reset(av_frame_alloc());
        AVFrame *part = trimmed.get();
        if (!part)
            return nullptr;
        part->format = frame->format;
        part->sample_rate = frame->sample_rate;
        part->nb_samples = int(to - from);
        if (av_channel_layout_copy(&part->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(part, 0) < 0) {
            av_frame_unref(part);
            return nullptr;
        }
        av_frame_copy_props(part, frame);
        av_samples_copy(part->extended_data, frame->extended_data, 0, int(from - start), part->nb_samples,
                        frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
        if (frame->pts != AV_NOPTS_VALUE && frame->sample_rate > 0)
            part->pts = frame->pts + av_rescale_q(from - start, AVRational{1, frame->sample_rate},
                                                  AVRational{audioTimeBase[0], audioTimeBase[1]});
        kept = part;
    }
    if (counts) {
        if (counts->runs.isEmpty() || counts->runs.last().second != from)
            counts->runs.append({from, to});
        else
            counts->runs.last().second = to;
        if (counts->runs.size() == 2 && counts->loopHead.size() < 64 && kept->format == AV_SAMPLE_FMT_FLTP) {
            const auto *samples = reinterpret_cast<const float *>(kept->extended_data[0]);
            for (int i = 0; i < kept->nb_samples && counts->loopHead.size() < 64; ++i)
                counts->loopHead.append(samples[i]);
        }
    }
    return kept;
}

void Decoder::LoopBack(qint64 a)
{
    // The pictures the decoder holds back for their order may still be
    // the end's last ones.
    if (videoCodec && avcodec_send_packet(videoCodec.get(), nullptr) >= 0)
        while (avcodec_receive_frame(videoCodec.get(), videoFrame.get()) >= 0)
            Picture();
    if (loopsLeft == 0) {
        loopsDone = true;
        return;
    }
    if (loopsLeft > 0)
        --loopsLeft;
    // Two sound packets before a: the first one's sound is never right
    // after a flush (it lacks the packet before it) and is cut.
    const qint64 before = qMax<qint64>(0, a - 2 * packetMicros);
    int64_t place = -1;
    int base = 0;
    int first = -1;
    if (videoStream) {
        const int count = avformat_index_get_entries_count(videoStream);
        const AVRational fps = videoStream->avg_frame_rate;
        const qint64 unit = qint64(fps.den) * 1000000;
        const int picture = fps.num > 0 ? qBound(0, int(before * fps.num / unit), count - 1) : 0;
        const int key = OrviFormat::SeekPointBefore(videoStream, picture);
        if (count > 0)
            place = OrviFormat::PlaceAt(format.get(), avformat_index_get_entry(videoStream, key)->pos);
        base = key;
        first = fps.num > 0 ? int(a * fps.num / unit) : 0;
    } else if (audioStream && packetMicros > 0) {
        const int count = avformat_index_get_entries_count(audioStream);
        const int packetIndex = qBound(0, int(before / packetMicros), count - 1);
        if (count > 0)
            place = OrviFormat::PlaceAt(format.get(), avformat_index_get_entry(audioStream, packetIndex)->pos);
    }
    // A lesson that cannot turn back plays on as without a repeat.
    if (place < 0) {
        Repeat(-1, -1);
        return;
    }
    // Unlike a jump, the player keeps what it holds: the sound of the end
    // plays out and the start follows it.
    OrviFormat::SetCursor(format.get(), place);
    if (videoCodec)
        avcodec_flush_buffers(videoCodec.get());
    if (audioCodec)
        avcodec_flush_buffers(audioCodec.get());
    avformat_flush(format.get());
    avio_flush(format->pb);
    videoFrames = 0;
    pictureBase = base;
    cutPicture = first;
    cutFrom = SampleAt(a);
    stepping = -1;
    ended = false;
    seeked = true;
}

void Decoder::StepTo()
{
    if (!videoStream)
        return;
    const int count = avformat_index_get_entries_count(videoStream);
    if (count <= 0)
        return;
    const int target = qBound(0, stepTarget.load(), count - 1);
    const int key = OrviFormat::SeekPointBefore(videoStream, target);
    const int64_t place = OrviFormat::PlaceAt(format.get(), avformat_index_get_entry(videoStream, key)->pos);
    if (place < 0)
        return;
    OrviFormat::SetCursor(format.get(), place);
    Flushed();
    pictureBase = key;
    stepping = target;
}

int Decoder::VideoBefore(int64_t place) const
{
    OrviFormat::Entry entry;
    if (!videoStream || !OrviFormat::EntryAt(format.get(), place, &entry))
        return 0;
    // Video packets are indexed in file order, so by position.
    int low = 0;
    int high = avformat_index_get_entries_count(videoStream);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (avformat_index_get_entry(videoStream, middle)->pos < int64_t(entry.position))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}


void Decoder::Rewind()
{
    // The first packet of the file, where every run begins. Unlike a jump
    // it needs no seek point, so a lesson without one rewinds too; and it
    // leaves seekTarget alone, which only the window writes.
    OrviFormat::SetCursor(format.get(), 0);
    Flushed();
    pictureBase = 0;
}

void Decoder::Flushed()
{
    if (videoStream) {
        avcodec_flush_buffers(videoCodec.get());
        player->Flush();
        player->ShowNext();
    }
    if (audioCodec)
        avcodec_flush_buffers(audioCodec.get());
    avformat_flush(format.get());
    avio_flush(format->pb);
    videoFrames = 0;
    stepping = -1;
    stepHeld = false;
    cutFrom = -1;
    cutPicture = -1;
    rewind = false;
    seeked = true;
}

void Decoder::Commands()
{
    // Each flag is cleared before its value is read, so a request made
    // while the command goes out is applied on the next pass.
    if (videoCodec && !conf.vgpu && videoGraph && scaleChanged.exchange(false)) {
        const QByteArray width = QByteArray::number(scaleWidth.load());
        const QByteArray height = QByteArray::number(scaleHeight.load());
        int result = avfilter_graph_send_command(videoGraph.get(), "vscale", "w", width.constData(), nullptr, 0, 0);
        if (result < 0)
            throw EX(702, result);
        result = avfilter_graph_send_command(videoGraph.get(), "vscale", "h", height.constData(), nullptr, 0, 0);
        if (result < 0)
            throw EX(703, result);
    }
    if (!audioGraph)
        return;
    if (rateChanged.exchange(false)) {
        const QByteArray value = Latin(Number(rate));
        const int result = avfilter_graph_send_command(audioGraph.get(), "atempo", "tempo", value.constData(), nullptr, 0, 0);
        if (result < 0)
            throw EX(704, result);
        PictureTime();
    }
    if (volumeChanged.exchange(false)) {
        const QByteArray value = Latin(Number((conf.aamp + 1) * volume));
        const int result = avfilter_graph_send_command(audioGraph.get(), "avolume", "volume", value.constData(), nullptr, 0, 0);
        if (result < 0)
            throw EX(705, result);
    }
}

void Decoder::AudioPacket()
{
    if (avcodec_send_packet(audioCodec.get(), packet.get()) < 0)
        return;
    if (avcodec_receive_frame(audioCodec.get(), audioFrame.get()) < 0)
        return;
    AVFrame *kept = Trim(PacketSample(packet->pts));
    if (!kept) {
        av_frame_unref(audioFrame.get());
        return;
    }
    const int second = int(int64_t(audioTimeBase[0]) * packet->pts / audioTimeBase[1]);
    // A step's picture keeps its time on the label while paused, though
    // the sound after it is decoded ahead.
    if (stepHeld && player->playing)
        stepHeld = false;
    if (second != lastSecond && !stepHeld) {
        lastSecond = second;
        emit Playing(currentRun, second, seeked);
        seeked = false;
    }
    const int added = av_buffersrc_add_frame_flags(audioIn, kept, SourceFlags);
    av_frame_unref(audioFrame.get());
    if (trimmed)
        av_frame_unref(trimmed.get());
    if (added < 0)
        return;
    for (;;) {
        AVFrame *frame = av_frame_alloc();
        if (!frame)
            return;
        if (av_buffersink_get_frame(audioOut, frame) < 0) {
            av_frame_free(&frame);
            return;
        }
        (this->*deliver)(frame, false);
    }
}

void Decoder::VideoPacket()
{
    if (avcodec_send_packet(videoCodec.get(), packet.get()) < 0)
        return;
    if (avcodec_receive_frame(videoCodec.get(), videoFrame.get()) < 0)
        return;
    Picture();
}

void Decoder::Picture()
{
    const double n = videoFrames;
    videoFrames = n + 1;
    const int picture = pictureBase + int(n);
    if (stepping >= 0) {
        // Decoded only to reach the step's picture.
        if (picture < stepping) {
            av_frame_unref(videoFrame.get());
            return;
        }
        stepping = -1;
        stepHeld = true;
        const AVRational rate = videoStream->avg_frame_rate;
        lastSecond = rate.num > 0 ? int(int64_t(picture) * rate.den / rate.num) : lastSecond.load();
        emit Playing(currentRun, lastSecond, true);
        seeked = false;
    }
    // Pictures before a repeat's start only primed the decoder; those from
    // its end on are not part of it.
    const AVRational fps = videoStream->avg_frame_rate;
    const qint64 end = repeatTo;
    if ((cutPicture >= 0 && picture < cutPicture) ||
        (repeatFrom >= 0 && end > repeatFrom && fps.num > 0 &&
         qint64(picture) * fps.den * 1000000 >= end * fps.num)) {
        av_frame_unref(videoFrame.get());
        return;
    }
    cutPicture = -1;
    // Travels with the picture through the graph and the player, so that
    // the screen knows which one it shows.
    videoFrame->opaque = reinterpret_cast<void *>(intptr_t(picture) + 1);
    // Above 1x only about one picture in rate is kept; and when the player
    // runs short of frames, pictures give way so that sound keeps flowing.
    // The picture after a jump is always kept.
    if (n != 0 && !player->showNext && (std::fmod(n + 1, rate.load()) >= 1 || (this->*starving)())) {
        av_frame_unref(videoFrame.get());
        return;
    }
    const int added = av_buffersrc_add_frame_flags(videoIn, videoFrame.get(), SourceFlags);
    av_frame_unref(videoFrame.get());
    if (added < 0)
        throw EX(713, added);
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return;
    if (av_buffersink_get_frame(videoOut, frame) < 0) {
        av_frame_free(&frame);
        return;
    }
    // The picture carries its clock's unit: the screen times captions by it.
    frame->time_base = av_buffersink_get_time_base(videoOut);
    (this->*deliver)(frame, true);
}

void Decoder::ToPlayer(AVFrame *frame, bool)
{
    player->Push(frame);
}

bool Decoder::PlayerShort()
{
    return player->Queued() < 4;
}

void Decoder::ToCounts(AVFrame *frame, bool video)
{
    ++(video ? counts->videoFrames : counts->audioFrames);
    // The painter's pictures cost their conversion to RGB too, as when
    // they are presented.
    if (video && !conf.vgpu)
        frame = benchRgb.Convert(frame);
    av_frame_free(&frame);
}

bool Decoder::NeverShort()
{
    return false;
}

QByteArray Decoder::FilterOption(const char *instance, const char *option) const
{
    for (AVFilterGraph *graph : {audioGraph.get(), videoGraph.get()}) {
        AVFilterContext *filter = graph ? avfilter_graph_get_filter(graph, instance) : nullptr;
        uint8_t *value = nullptr;
        if (filter && av_opt_get(filter, option, AV_OPT_SEARCH_CHILDREN, &value) >= 0) {
            const QByteArray result(reinterpret_cast<const char *>(value));
            av_free(value);
            return result;
        }
    }
    return QByteArray();
}

void Decoder::Present(int run, AVFrame *frame)
{
    static const QMetaMethod paint = QMetaMethod::fromSignal(&Decoder::Paint);
    if (isSignalConnected(paint))
        emit Paint(run, frame);
    else
        av_frame_free(&frame);
}

void Decoder::End()
{
    player->Stop();
    if (fetchRun) {
        downloader->Cancel(fetchRun);
        while (downloader->running == fetchRun)
            msleep(100);
    }
    {
        QMutexLocker lock(&downloader->fileLock);
        file.close();
    }
    {
        QMutexLocker lock(&dlLock);
        opened = false;
        audioStream = nullptr;
        videoStream = nullptr;
    }
    videoCodec.reset();
    audioCodec.reset();
    videoIn = videoOut = audioIn = audioOut = nullptr;
    videoGraph.reset();
    audioGraph.reset();
    // The format context does not own the custom reader: close it first,
    // then free the reader and its buffer.
    format.reset();
    io.reset();
    failure.reset();
    durationSeconds = -1;
    currentRun = 0;
}

void Decoder::Rethrow()
{
    if (failure) {
        const EX ex = *failure;
        failure.reset();
        throw ex;
    }
}

int Decoder::Read(void *opaque, uint8_t *buffer, int size)
{
    auto *decoder = static_cast<Decoder *>(opaque);
    // A failure must not unwind through FFmpeg: it is kept and raised again
    // once FFmpeg has returned.
    try {
        return decoder->ReadFile(buffer, size);
    } catch (const EX &ex) {
        decoder->failure = ex;
        return AVERROR_EXIT;
    }
}

int Decoder::ReadFile(uint8_t *buffer, int size)
{
    if (Cancelled())
        throw EX(0);
    if (downloader->size - readPosition <= IoBufferSize - 1) {
        // Near the downloaded end: let the player drain first, so that a
        // wait for bytes starts with the sound already played out.
        while (!Cancelled() && player->running && player->Queued() > 0)
            msleep(PollMs);
        if (Cancelled())
            throw EX(0);
        const qint64 start = downloader->size;
        const qint64 goal = qMin(fileSize - start,
                                 qMax<qint64>(0, readPosition - start) + qint64(conf.pcache) * MiB);
        while (!seekRequest && downloader->size - start < goal) {
            if (const int error = downloader->error)
                throw EX(error, file.error());
            emit Loading(currentRun, double(downloader->size - start) / double(goal), downloader->Status());
            if (Cancelled())
                throw EX(0);
            msleep(PollMs);
        }
        emit Loading(currentRun, 1.0, QString());
        if (seekRequest)
            return AVERROR(EAGAIN);
    }
    QMutexLocker lock(&downloader->fileLock);
    if (!file.seek(readPosition))
        throw EX(12, file.error());
    const qint64 count = file.read(reinterpret_cast<char *>(buffer), size);
    if (count < 0)
        throw EX(12, file.error());
    readPosition += count;
    return count ? int(count) : AVERROR_EOF;
}

int64_t Decoder::Seek(void *opaque, int64_t offset, int whence)
{
    auto *decoder = static_cast<Decoder *>(opaque);
    if (decoder->Cancelled()) {
        decoder->failure = EX(0);
        return AVERROR_EXIT;
    }
    // The container bounds its index by this size: the lesson's whole size
    // while it downloads, or what is on disk when a descriptor says less
    // (or nothing) of a file that is there.
    if (whence & AVSEEK_SIZE)
        return qMax<int64_t>(decoder->fileSize, decoder->downloader->size);
    decoder->readPosition = offset;
    return 0;
}

int Decoder::DlTimeEmit()
{
    QMutexLocker lock(&dlLock);
    int value = -1;
    if (opened) {
        const qint64 have = downloader->size;
        value = durationSeconds;
        if (have < fileSize) {
            for (int i = downloadScanIndex; i < audioIndexCount; ++i) {
                const AVIndexEntry *entry = avformat_index_get_entry(audioStream, i);
                if (!entry || entry->pos < have)
                    continue;
                // Nothing playable yet when even the first packet is not
                // complete on disk.
                value = 0;
                if (i > 0) {
                    downloadScanIndex = i - 1;
                    const AVIndexEntry *before = avformat_index_get_entry(audioStream, i - 1);
                    value = int(before->timestamp * audioTimeBase[0] / audioTimeBase[1]);
                }
                break;
            }
        }
    }
    if (value > downloadedSeconds) {
        downloadedSeconds = value;
        emit Downloading(currentRun, value);
    }
    return downloadedSeconds;
}

Decoder::Counts Decoder::Bench(const QString &path, const PlaySettings &settings, int loops)
{
    Counts result;
    Begin(++lastRun, settings);
    loopsLeft = loops > 0 ? loops : -1;
    // Counted and freed as if the presentation thread kept up.
    counts = &result;
    deliver = &Decoder::ToCounts;
    starving = &Decoder::NeverShort;
    try {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EX(11, file.error());
        {
            QMutexLocker lock(&dlLock);
            fileSize = file.size();
        }
        fetchRun = downloader->Begin(fileSize);
        Open();
        durationSeconds = int(format->duration / 1000000);
        result.durationSeconds = durationSeconds;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVStream *stream = format->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                OpenAudio(stream);
                AudioGraph(44100, QStringLiteral("s16"), audioCodec->ch_layout.nb_channels);
            } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                PreVid(stream);
            }
        }
        opened = true;
        for (;;) {
            const int read = Next();
            if (read == AVERROR_EOF && Repeating() && !loopsDone) {
                LoopBack(repeatFrom);
                continue;
            }
            if (read == AVERROR_EOF || Cancelled() || loopsDone)
                break;
            if (read == AVERROR(EAGAIN))
                continue;
            if (read < 0)
                throw EX(706, read);
            Dispatch();
            if (loopsDone)
                break;
        }
    } catch (...) {
        counts = nullptr;
        End();
        benchRgb.Reset();
        throw;
    }
    counts = nullptr;
    End();
    benchRgb.Reset();
    return result;
}
