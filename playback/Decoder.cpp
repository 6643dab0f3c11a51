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
#include <libavutil/mem.h>
#include <libavutil/opt.h>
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
    LessonEnd();
    return true;
}

int Decoder::Next()
{
    // A jump of the window's overrides a pending rewind.
    if (seekRequest)
        Jump();
    else if (rewind)
        Rewind();
    Commands();
    av_packet_unref(packet.get());
    const int result = av_read_frame(format.get(), packet.get());
    Rethrow();
    return result;
}

void Decoder::Dispatch()
{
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
    // Let the player play out what it holds. A jump asked for meanwhile is
    // carried out by the next pass, and the lesson has not ended.
    while (!Cancelled() && !seekRequest && player->running && player->Queued() > 0)
        msleep(PollMs);
    if (Cancelled() || seekRequest)
        return;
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
    seekRequest = false;
}

void Decoder::Rewind()
{
    // The first packet of the file, where every run begins. Unlike a jump
    // it needs no seek point, so a lesson without one rewinds too; and it
    // leaves seekTarget alone, which only the window writes.
    OrviFormat::SetCursor(format.get(), 0);
    Flushed();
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
    const int second = int(int64_t(audioTimeBase[0]) * packet->pts / audioTimeBase[1]);
    if (second != lastSecond) {
        lastSecond = second;
        emit Playing(currentRun, second, seeked);
        seeked = false;
    }
    const int added = av_buffersrc_add_frame_flags(audioIn, audioFrame.get(), SourceFlags);
    av_frame_unref(audioFrame.get());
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
    const double n = videoFrames;
    videoFrames = n + 1;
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

Decoder::Counts Decoder::Bench(const QString &path, const PlaySettings &settings)
{
    Counts result;
    Begin(++lastRun, settings);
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
            if (read == AVERROR_EOF || Cancelled())
                break;
            if (read == AVERROR(EAGAIN))
                continue;
            if (read < 0)
                throw EX(706, read);
            Dispatch();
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
